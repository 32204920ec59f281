#pragma once

#include "model/sites/Site.h"
#include "model/vault/AIProvider.h"
#include "model/vault/AccessRole.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/OAuthClientType.h"
#include "model/vault/SocialNetwork.h"
#include "platform/store/LiveQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace store
{
class ModelContext;
}

/// One editable line of the editor's line lists (database account names, redirect addresses). The id is
/// made with the line and never changes, so a line keeps its identity while its text is typed.
struct LigneURI
{
    QUuid id = QUuid::createUuid();
    QString texte;

    bool operator==(const LigneURI&) const = default;
};

/// The two secrets of an entry.
enum class ChampSecret {
    password,
    privateKey,
};

/// The sections of the credential editor, top to bottom.
enum class SectionEditeur {
    entete,        // kind icon and kind name
    nom,           // name field; brand picker or linked-site picker
    typeAcces,     // access-type picker
    compteSite,    // the account on the site
    fournisseurIA, // AI provider
    reseauSocial,  // social network and addresses
    typeBase,      // database-type picker
    lignesCompte,  // account names of a database
    basesDuCompte, // databases a login opens
    cleGoogle,     // Google key
    redirections,  // authorised redirect addresses
    identifiants,  // user name, secrets, server, port, ... by kind
    notes,
    suppression, // delete button
};

// Everything the credential editor holds while it is open, apart from its widgets: the four values it was
// opened with, the form's fields, what the form shows from them, and the load and save of the entry and its
// two secrets. Nothing reaches the store or the keychain before enregistrer(). Main thread only.
class CredentialEditState
{
    Q_DISABLE_COPY_MOVE(CredentialEditState)

public:
    /// `credential` null: the editor makes a new entry of `kind`, linked to `initialSite` when there is one
    /// and, for a database, of type `dbType` when one is given. `kind` is the entry's kind for an existing
    /// entry too (other when its stored kind names none).
    CredentialEditState(store::ModelContext& context,
                        Credential* credential,
                        CredentialKind kind,
                        std::optional<DBEntryType> dbType = std::nullopt,
                        Site* initialSite = nullptr);

    Credential* credential() const
    {
        return m_credential;
    }
    CredentialKind kind() const
    {
        return m_kind;
    }
    std::optional<DBEntryType> dbType() const
    {
        return m_dbType;
    }
    Site* initialSite() const
    {
        return m_initialSite;
    }

    // The form's fields, at their values before charger().
    QString label;
    QString username;
    QString password; // secret: never trimmed, never logged
    QString hostText;
    QString portText;
    QString databaseName;
    QString publicKey;
    QString partner;
    QString privateKey; // secret: never trimmed, never logged
    QString notes;
    Site* siteRef = nullptr;
    GoogleKeyType googleType = GoogleKeyType::other; // the last case, not the first
    OAuthClientType oauthType = OAuthClientType::unspecified;
    AccessRole accessRole = AccessRole::admin;
    QString displayName;
    QString accountEmail;
    QString accountGroups;
    QString accountID;
    bool joinedKnown = false;
    QDateTime joinedAt = QDateTime::currentDateTime();
    AIProvider aiProvider = AIProvider::gemini;
    QString googleProject;
    QString redirectURIs; // as loaded; the form edits lignesURI
    DBEntryType dbEntryType = DBEntryType::base;
    SocialNetwork reseau = SocialNetwork::facebook;
    QString loginURL;
    QString marque;
    QList<LigneURI> lignesCompte;
    QList<LigneURI> lignesURI;
    bool montrerSecrets = false;   // the secret fields show their text
    bool confirmDelete = false;    // the deletion confirmation is presented
    QString copie;                 // the title of the last copied field
    bool secretsCharges = false;   // the secret fields hold the entry's secrets (or the entry is new)
    bool motDePasseStocke = false; // the edited entry had a password item at the load
    // The stored secret could not be read when the fields were filled (the keychain failed or is locked, or
    // the bytes are not text): its field is empty, and only a value typed there replaces it.
    bool passwordIllisible = false;
    bool privateKeyIllisible = false;
    // The secret whose write the keychain refused at the last enregistrer(); none after a write that went
    // through. The form stays open on it.
    std::optional<ChampSecret> secretRefuse;

    /// Every site by name, and every entry by label, both in plain text order; fetched again at each change.
    const store::LiveQuery<Site>& sites() const
    {
        return m_sites;
    }
    const store::LiveQuery<Credential>& tousLesAcces() const
    {
        return m_tousLesAcces;
    }

    /// The symbol of the header row: the kind's, or that of the chosen key type, provider, database type or
    /// network.
    QString ficheIcone() const;

    /// The sections shown now, in their order.
    QList<SectionEditeur> sections() const;
    bool montre(SectionEditeur section) const;

    /// The user names of the database logins, trimmed, each once ignoring case (the first by label keeps its
    /// spelling), in plain text order.
    QStringList comptesConnus() const;

    /// The databases whose account names hold the user name being typed (trimmed, ignoring case), each by its
    /// database name or else its label, in plain text order, one per entry.
    QStringList basesDeCeCompte() const;

    /// Fills the form from the entry; for a new one only the site, the database type and the secrets flag.
    /// The secrets are read only when `coffreOuvert` (the vault session is open).
    void charger(bool coffreOuvert);

    /// Writes the secrets, then the form into the entry (a new one is inserted), then saves the store once.
    /// Returns the entry written. The outcome of the save is not examined: a refusal is logged and shown by
    /// the save-failure banner, and the keychain writes stay. When the keychain refuses a secret, nothing
    /// else is written (a new entry is not inserted and loses the secret already written for it, an
    /// existing one keeps its fields), `secretRefuse` names it, and the result is null.
    Credential* enregistrer();

    /// The confirmed deletion of the edited entry: removes it from the context and saves. Its two keychain
    /// items are purged when the deletion reaches the store, by this save or, after a refusal (reported by
    /// the banner), by the next one that succeeds. No owner authentication is asked. Returns whether the
    /// store took it.
    bool supprimer();

    /// The eye of a secret field: toggles the display and returns true once the secrets are loaded; returns
    /// false, changing nothing, when the owner must open the vault first.
    bool basculerSecrets();

    /// The owner opened the vault after the eye asked: reads the secrets of an existing entry and shows them.
    void secretsDeverrouilles();

private:
    void lireSecrets();
    bool ecrireSecrets(const Credential& cible, bool nouvelle);

    store::ModelContext& m_context;
    Credential* m_credential;
    CredentialKind m_kind;
    std::optional<DBEntryType> m_dbType;
    Site* m_initialSite;
    store::LiveQuery<Site> m_sites;
    store::LiveQuery<Credential> m_tousLesAcces;
    // The secrets as read into the fields; nothing before they are read, or when they could not be.
    std::optional<QString> m_passwordLu;
    std::optional<QString> m_privateKeyLu;
};
