#pragma once

#include "console/records/Helpdesk.h"
#include "model/Language.h"
#include "model/vault/AIProvider.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/SocialNetwork.h"
#include "navigation/FamilleLiens.h"

#include <QString>

#include <optional>
#include <variant>

// A page of the main window as plain data: which screen, and the arguments it is built with. The router
// makes one from a SidebarItem; the page registry of AppServices turns it into a widget. Each argument record
// is named after its screen; an absent optional is an argument not given (the screen's own default).
class Destination
{
public:
    struct DashboardView
    {
        bool operator==(const DashboardView&) const = default;
    };
    struct SitesListView
    {
        bool operator==(const SitesListView&) const = default;
    };
    struct XcodeAppsView
    {
        bool operator==(const XcodeAppsView&) const = default;
    };
    /// A sub-filter always comes with its kind in `filtre`.
    struct VaultView
    {
        std::optional<CredentialKind> filtre;
        std::optional<GoogleKeyType> googleFiltre;
        std::optional<AIProvider> aiFiltre;
        std::optional<DBEntryType> dbFiltre;
        std::optional<QString> domaineFiltre;
        std::optional<SocialNetwork> reseauFiltre;
        bool operator==(const VaultView&) const = default;
    };
    /// Empty texts: the overview, no property chosen.
    struct AnalyticsView
    {
        QString property;
        QString host;
        bool operator==(const AnalyticsView&) const = default;
    };
    struct SettingsView
    {
        bool operator==(const SettingsView&) const = default;
    };
    struct ContactsView
    {
        std::optional<QString> siteFiltre;
        bool operator==(const ContactsView&) const = default;
    };
    struct HelpdeskView
    {
        std::optional<Helpdesk> boite;
        std::optional<qint64> numeroAOuvrir;
        std::optional<QString> instanceAOuvrir;
        bool operator==(const HelpdeskView&) const = default;
    };
    struct BoutiquesView
    {
        std::optional<QString> domaine;
        bool operator==(const BoutiquesView&) const = default;
    };
    struct AffiliationView
    {
        bool operator==(const AffiliationView&) const = default;
    };
    struct HelpView
    {
        bool operator==(const HelpView&) const = default;
    };
    struct SiteAccessDomainView
    {
        QString domain;
        bool operator==(const SiteAccessDomainView&) const = default;
    };
    struct DeveloppementView
    {
        std::optional<QString> domaine;
        bool operator==(const DeveloppementView&) const = default;
    };
    struct FournisseurView
    {
        QString nom;
        bool operator==(const FournisseurView&) const = default;
    };
    struct EmailsParDomaineView
    {
        std::optional<QString> domaine;
        bool operator==(const EmailsParDomaineView&) const = default;
    };
    struct MaquettesView
    {
        std::optional<QString> uidFiltre;
        bool operator==(const MaquettesView&) const = default;
    };
    struct MailboxView
    {
        std::optional<QString> domaine;
        std::optional<QString> adresse;
        bool operator==(const MailboxView&) const = default;
    };
    struct LiensView
    {
        FamilleLiens famille = FamilleLiens::google;
        bool operator==(const LiensView&) const = default;
    };
    struct DomainView
    {
        QString domain;
        bool operator==(const DomainView&) const = default;
    };
    /// The page of one site, by its persistent id: the page never outlives the record it reads.
    struct SiteDetailView
    {
        qint64 site = 0;
        bool operator==(const SiteDetailView&) const = default;
    };

    using Arguments = std::variant<DashboardView,
                                   SitesListView,
                                   XcodeAppsView,
                                   VaultView,
                                   AnalyticsView,
                                   SettingsView,
                                   ContactsView,
                                   HelpdeskView,
                                   BoutiquesView,
                                   AffiliationView,
                                   HelpView,
                                   SiteAccessDomainView,
                                   DeveloppementView,
                                   FournisseurView,
                                   EmailsParDomaineView,
                                   MaquettesView,
                                   MailboxView,
                                   LiensView,
                                   DomainView,
                                   SiteDetailView>;

    /// The screens, in the order of Arguments' alternatives: the keys of the page registry.
    enum class Page {
        dashboardView,
        sitesListView,
        xcodeAppsView,
        vaultView,
        analyticsView,
        settingsView,
        contactsView,
        helpdeskView,
        boutiquesView,
        affiliationView,
        helpView,
        siteAccessDomainView,
        developpementView,
        fournisseurView,
        emailsParDomaineView,
        maquettesView,
        mailboxView,
        liensView,
        domainView,
        siteDetailView,
    };
    static constexpr int pageCount = 20;

    /// The dashboard.
    Destination();
    explicit Destination(Arguments arguments)
        : m_arguments(std::move(arguments))
    { }

    Page page() const
    {
        return Page(m_arguments.index());
    }
    const Arguments& arguments() const
    {
        return m_arguments;
    }
    /// The arguments when the page is T, else null.
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_arguments);
    }

    /// Exact equality: texts as given, code unit by code unit.
    bool operator==(const Destination&) const = default;

    /// The screen's name and arguments, as "FournisseurView(nom: \"OVH\")": for logs and test output.
    QString debugText() const;

private:
    Arguments m_arguments;
};

/// The screen's name ("FournisseurView").
QString pageName(Destination::Page page);

/// What a page is called where it is not available yet: its section's or sidebar title.
LString pageTitle(Destination::Page page);

/// The arguments a reader can recognise the page by (a domain, a provider's name, a filter's label), joined
/// by " · " in `language`; empty when the page has none.
QString destinationDetail(const Destination& destination, Language language);
