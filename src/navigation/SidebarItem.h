#pragma once

#include "model/vault/AIProvider.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "navigation/AppSection.h"
#include "navigation/FamilleLiens.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <tuple>
#include <variant>

// The value that names a page of the main window: the sidebar's selection and row tags, the values pages
// push on the detail column's stack, and the page a deadline leads to. A plain value that owns its texts and
// refers to no record, so it stays valid after the record it names is gone. Payload texts are kept exactly
// as the producer gave them; two values are equal when they are the same case with equal payloads, texts
// compared case-sensitively with canonical equivalence ("é" equals "e" + U+0301).
class SidebarItem
{
public:
    // One payload type per case, in declaration order; parts() lists the components that identity compares.
    struct Section
    {
        AppSection section = AppSection::dashboard;
        auto parts() const
        {
            return std::tie(section);
        }
    };
    struct Contacts
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct ContactsSite
    {
        QString site; // the directory records' own site text
        auto parts() const
        {
            return std::tie(site);
        }
    };
    struct Helpdesk
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct HelpdeskBoite
    {
        QString id; // "instance#boite_id"
        auto parts() const
        {
            return std::tie(id);
        }
    };
    struct HelpdeskTicket
    {
        QString instance;
        qint64 numero = 0;
        auto parts() const
        {
            return std::tie(instance, numero);
        }
    };
    struct Boutiques
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct BoutiqueDomaine
    {
        QString domaine;
        auto parts() const
        {
            return std::tie(domaine);
        }
    };
    struct Affiliation
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct Aide
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct VaultKind
    {
        CredentialKind kind = CredentialKind::siteAccess;
        auto parts() const
        {
            return std::tie(kind);
        }
    };
    struct GoogleType
    {
        GoogleKeyType type = GoogleKeyType::oauth;
        auto parts() const
        {
            return std::tie(type);
        }
    };
    struct AiProvider
    {
        AIProvider provider = AIProvider::gemini;
        auto parts() const
        {
            return std::tie(provider);
        }
    };
    struct DbType
    {
        DBEntryType type = DBEntryType::base;
        auto parts() const
        {
            return std::tie(type);
        }
    };
    struct SocialDomaine
    {
        QString domaine;
        auto parts() const
        {
            return std::tie(domaine);
        }
    };
    struct SocialReseau
    {
        QString domaine;
        qint64 reseau = 0; // a SocialNetwork raw value; any number is kept
        auto parts() const
        {
            return std::tie(domaine, reseau);
        }
    };
    struct SiteAccessDomain
    {
        QString domain;
        auto parts() const
        {
            return std::tie(domain);
        }
    };
    struct Developpement
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct DevDomaine
    {
        QString domaine;
        auto parts() const
        {
            return std::tie(domaine);
        }
    };
    struct Fournisseur
    {
        QString nom; // the provider's name as stored
        auto parts() const
        {
            return std::tie(nom);
        }
    };
    struct GestionEmails
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct GestionEmailsDomaine
    {
        QString domaine;
        auto parts() const
        {
            return std::tie(domaine);
        }
    };
    struct Maquettes
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct MaquetteFiche
    {
        QString uid; // the entry's uid
        auto parts() const
        {
            return std::tie(uid);
        }
    };
    struct Mailbox
    {
        auto parts() const
        {
            return std::tie();
        }
    };
    struct MailboxDomaine
    {
        QString domaine;
        auto parts() const
        {
            return std::tie(domaine);
        }
    };
    struct MailboxAdresse
    {
        QString adresse;
        auto parts() const
        {
            return std::tie(adresse);
        }
    };
    struct Liens
    {
        FamilleLiens famille = FamilleLiens::google;
        auto parts() const
        {
            return std::tie(famille);
        }
    };
    struct Domain
    {
        QString domain; // an apex domain
        auto parts() const
        {
            return std::tie(domain);
        }
    };
    struct GaProperty
    {
        QString property;
        auto parts() const
        {
            return std::tie(property);
        }
    };
    struct GaHost
    {
        QString property;
        QString host;
        auto parts() const
        {
            return std::tie(property, host);
        }
    };

    using Payload = std::variant<Section,
                                 Contacts,
                                 ContactsSite,
                                 Helpdesk,
                                 HelpdeskBoite,
                                 HelpdeskTicket,
                                 Boutiques,
                                 BoutiqueDomaine,
                                 Affiliation,
                                 Aide,
                                 VaultKind,
                                 GoogleType,
                                 AiProvider,
                                 DbType,
                                 SocialDomaine,
                                 SocialReseau,
                                 SiteAccessDomain,
                                 Developpement,
                                 DevDomaine,
                                 Fournisseur,
                                 GestionEmails,
                                 GestionEmailsDomaine,
                                 Maquettes,
                                 MaquetteFiche,
                                 Mailbox,
                                 MailboxDomaine,
                                 MailboxAdresse,
                                 Liens,
                                 Domain,
                                 GaProperty,
                                 GaHost>;

    /// The cases, in the order of Payload's alternatives.
    enum class Case {
        section,
        contacts,
        contactsSite,
        helpdesk,
        helpdeskBoite,
        helpdeskTicket,
        boutiques,
        boutiqueDomaine,
        affiliation,
        aide,
        vaultKind,
        googleType,
        aiProvider,
        dbType,
        socialDomaine,
        socialReseau,
        siteAccessDomain,
        developpement,
        devDomaine,
        fournisseur,
        gestionEmails,
        gestionEmailsDomaine,
        maquettes,
        maquetteFiche,
        mailbox,
        mailboxDomaine,
        mailboxAdresse,
        liens,
        domain,
        gaProperty,
        gaHost,
    };
    static constexpr int caseCount = 31;

    /// .section(.dashboard), so that the value can travel in a QVariant.
    SidebarItem();
    explicit SidebarItem(Payload payload)
        : m_payload(std::move(payload))
    { }

    static SidebarItem section(AppSection section);
    static SidebarItem contacts();
    static SidebarItem contactsSite(QString site);
    static SidebarItem helpdesk();
    static SidebarItem helpdeskBoite(QString id);
    static SidebarItem helpdeskTicket(QString instance, qint64 numero);
    static SidebarItem boutiques();
    static SidebarItem boutiqueDomaine(QString domaine);
    static SidebarItem affiliation();
    static SidebarItem aide();
    static SidebarItem vaultKind(CredentialKind kind);
    static SidebarItem googleType(GoogleKeyType type);
    static SidebarItem aiProvider(AIProvider provider);
    static SidebarItem dbType(DBEntryType type);
    static SidebarItem socialDomaine(QString domaine);
    static SidebarItem socialReseau(QString domaine, qint64 reseau);
    static SidebarItem siteAccessDomain(QString domain);
    static SidebarItem developpement();
    static SidebarItem devDomaine(QString domaine);
    static SidebarItem fournisseur(QString nom);
    static SidebarItem gestionEmails();
    static SidebarItem gestionEmailsDomaine(QString domaine);
    static SidebarItem maquettes();
    static SidebarItem maquetteFiche(QString uid);
    static SidebarItem mailbox();
    static SidebarItem mailboxDomaine(QString domaine);
    static SidebarItem mailboxAdresse(QString adresse);
    static SidebarItem liens(FamilleLiens famille);
    static SidebarItem domain(QString domain);
    static SidebarItem gaProperty(QString property);
    static SidebarItem gaHost(QString property, QString host);

    Case kind() const
    {
        return Case(m_payload.index());
    }
    const Payload& payload() const
    {
        return m_payload;
    }
    /// The payload when the value is of case T, else null.
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_payload);
    }

    /// The case's name and payload, as "fournisseur(\"OVH\")": for logs and test output, never shown.
    QString debugText() const;

    friend bool operator==(const SidebarItem& a, const SidebarItem& b);

private:
    Payload m_payload;
};

/// The case's name as declared ("gestionEmailsDomaine").
QString caseName(SidebarItem::Case kind);

/// Agrees with ==: canonically equivalent texts hash alike.
size_t qHash(const SidebarItem& item, size_t seed = 0);

template <>
struct std::hash<SidebarItem>
{
    size_t operator()(const SidebarItem& item) const
    {
        return qHash(item, 0);
    }
};

Q_DECLARE_METATYPE(SidebarItem)
