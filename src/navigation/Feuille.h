#pragma once

#include "model/Language.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"

#include <QString>

#include <optional>
#include <variant>

class Credential;
class Site;

// An add sheet of the main window as plain data: which sheet, and what it starts from. The sheet registry
// of AppServices turns it into a dialog; a sheet nobody registered yet is a dialog saying so.
class Feuille
{
public:
    struct FeuilleCatalogueFournisseurs
    {
        bool operator==(const FeuilleCatalogueFournisseurs&) const = default;
    };
    /// The credential editor; a null `credential` makes a new entry of `kind`.
    struct CredentialEditView
    {
        Credential* credential = nullptr;
        CredentialKind kind = CredentialKind::siteAccess;
        std::optional<DBEntryType> dbType;
        Site* initialSite = nullptr;
        bool operator==(const CredentialEditView&) const = default;
    };
    /// An empty `hebergeurParDefaut` preselects no provider.
    struct FeuilleAjoutDomaine
    {
        QString hebergeurParDefaut;
        bool operator==(const FeuilleAjoutDomaine&) const = default;
    };
    struct FeuilleAjoutSiteDev
    {
        bool operator==(const FeuilleAjoutSiteDev&) const = default;
    };
    /// The article composer of one site, every field at its initial value.
    struct ComposeView
    {
        Site* site = nullptr;
        bool operator==(const ComposeView&) const = default;
    };

    using Arguments = std::variant<FeuilleCatalogueFournisseurs,
                                   CredentialEditView,
                                   FeuilleAjoutDomaine,
                                   FeuilleAjoutSiteDev,
                                   ComposeView>;

    /// The sheets, in the order of Arguments' alternatives: the keys of the sheet registry.
    enum class Kind {
        feuilleCatalogueFournisseurs,
        credentialEditView,
        feuilleAjoutDomaine,
        feuilleAjoutSiteDev,
        composeView,
    };

    explicit Feuille(Arguments arguments)
        : m_arguments(std::move(arguments))
    { }

    Kind kind() const
    {
        return Kind(m_arguments.index());
    }
    const Arguments& arguments() const
    {
        return m_arguments;
    }
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_arguments);
    }

    bool operator==(const Feuille&) const = default;

private:
    Arguments m_arguments;
};

/// The title of a sheet that is not available yet: the text of the control that raises it.
QString titreFeuille(const Feuille& feuille, Language language);
