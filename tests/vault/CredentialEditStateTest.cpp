/*
 * Tests CredentialEditState without any widget. The state is built on the main context with an
 * entry or null, charger loads it with the vault open or locked, the test edits its public fields,
 * and enregistrer writes the entry and its keychain secrets. The cases pin trimming, strict port
 * parsing, which account and redirect lines are kept, per-kind rules for site, brand, network,
 * date and scope, refused or unreadable secrets, the eye toggle, section lists, header symbols and
 * database login lookups. The fixture keeps an in-memory store and a memory keychain installed
 * through a guard.
 */
#include "vault/editor/CredentialEditState.h"

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RelayKeychain.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "vault/Vault.h"

#include <QTimeZone>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
class CredentialEditStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_store);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // prep runs before the single save, so the stored fields are written together with the insert.
    Credential* inserer(CredentialKind kind, const QString& label, const std::function<void(Credential&)>& prep = {})
    {
        Credential* entree = context().insert(std::make_unique<Credential>(kind, label, nullptr));
        if (prep) {
            prep(*entree);
        }
        EXPECT_TRUE(context().save().ok());
        return entree;
    }

    Site* site(const QString& name, const QString& url)
    {
        // Only the name and the URL vary; the other constructor arguments are the same for every
        // site.
        Site* s = context().insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr));
        EXPECT_TRUE(context().save().ok());
        return s;
    }

    /// Opens the editor on `entree` (null: a new entry of `kind`), vault open or not, lets `saisie` edit the
    /// form and saves: the entry written.
    Credential* editer(Credential* entree,
                       CredentialKind kind,
                       const std::function<void(CredentialEditState&)>& saisie,
                       bool coffreOuvert = true)
    {
        // The load comes before saisie because it is what fills the fields from the entry and from
        // the caller's type.
        CredentialEditState etat(context(), entree, kind);
        etat.charger(coffreOuvert);
        saisie(etat);
        // The written entry, or null when the save is refused, as the keychain refusal test shows.
        return etat.enregistrer();
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
};

QStringList textes(const QList<LigneURI>& lignes)
{
    QStringList resultat;
    for (const LigneURI& ligne : lignes) {
        resultat.append(ligne.texte);
    }
    return resultat;
}

QList<LigneURI> lignes(const QStringList& textes)
{
    QList<LigneURI> resultat;
    for (const QString& texte : textes) {
        // Each line gets a fresh id, so equal texts still make distinct lines.
        resultat.append(LigneURI{QUuid::createUuid(), texte});
    }
    return resultat;
}
} // namespace

TEST_F(CredentialEditStateTest, InitialValuesBeforeTheLoad)
{
    Site* blog = site(u"Blog"_s, u"https://blog.example.org"_s);
    const QDateTime avant = QDateTime::currentDateTime();
    // Opened for a database login from the blog site. Before the load only siteRef is taken, and
    // every other field holds its default.
    CredentialEditState etat(context(), nullptr, CredentialKind::database, DBEntryType::identifiant, blog);
    EXPECT_EQ(etat.siteRef, blog);
    EXPECT_EQ(etat.googleType, GoogleKeyType::other);
    EXPECT_EQ(etat.oauthType, OAuthClientType::unspecified);
    EXPECT_EQ(etat.accessRole, AccessRole::admin);
    EXPECT_EQ(etat.aiProvider, AIProvider::gemini);
    EXPECT_EQ(etat.reseau, SocialNetwork::facebook);
    EXPECT_EQ(etat.dbEntryType, DBEntryType::base); // the caller's type comes with the load
    EXPECT_FALSE(etat.joinedKnown);
    // joinedAt starts at construction time, bracketed by the two clock reads.
    EXPECT_GE(etat.joinedAt, avant);
    EXPECT_LE(etat.joinedAt, QDateTime::currentDateTime());
    EXPECT_FALSE(etat.secretsCharges);
    EXPECT_FALSE(etat.montrerSecrets);
    EXPECT_FALSE(etat.confirmDelete);
    EXPECT_TRUE(etat.copie.isEmpty());

    etat.charger(false);
    EXPECT_EQ(etat.dbEntryType, DBEntryType::identifiant);
    EXPECT_TRUE(etat.secretsCharges); // a new entry has no secret to protect
    EXPECT_EQ(etat.siteRef, blog);
}

TEST_F(CredentialEditStateTest, TheLiveQueriesListSitesByNameAndEntriesByLabelAndFollowTheStore)
{
    site(u"beta"_s, u"https://b.example"_s);
    site(u"Alpha"_s, u"https://a.example"_s);
    inserer(CredentialKind::email, u"zeta"_s);
    inserer(CredentialKind::google, u"Eta"_s);
    // Sites are listed by name ignoring case, Alpha before beta, and tousLesAcces lists
    // credentials of every kind by label, Eta first.
    CredentialEditState etat(context(), nullptr, CredentialKind::siteAccess);
    ASSERT_EQ(etat.sites().results().size(), 2);
    EXPECT_EQ(etat.sites().results()[0]->name, u"Alpha"_s);
    EXPECT_EQ(etat.sites().results()[1]->name, u"beta"_s);
    ASSERT_EQ(etat.tousLesAcces().results().size(), 2);
    EXPECT_EQ(etat.tousLesAcces().results()[0]->label, u"Eta"_s);

    // Inserted after the state was built, Aa comes first, so the queries follow the store.
    inserer(CredentialKind::other, u"Aa"_s);
    ASSERT_EQ(etat.tousLesAcces().results().size(), 3);
    EXPECT_EQ(etat.tousLesAcces().results()[0]->label, u"Aa"_s);
}

TEST_F(CredentialEditStateTest, TextsAreTrimmedByTheirRuleOnSaveForNewAndExistingEntries)
{
    // Run once for a new entry and once for an existing one: single-line fields lose surrounding
    // spaces, tabs and line breaks, while notes keep theirs.
    for (const bool existante : {false, true}) {
        SCOPED_TRACE(existante);
        Credential* cible = existante ? inserer(CredentialKind::other, u"old"_s) : nullptr;
        Credential* c = editer(cible, CredentialKind::other, [](CredentialEditState& e) {
            e.label = u"  Admin  "_s;
            e.username = u"\tjo "_s;
            e.hostText = u" srv "_s;
            e.databaseName = u" db "_s;
            e.partner = u" p "_s;
            e.loginURL = u" https://x.example/login "_s;
            e.publicKey = u"ssh-ed25519 AAAA\n"_s;
            e.googleProject = u" projet-1\r\n"_s;
            e.notes = u"  une note \n\n"_s;
        });
        EXPECT_EQ(c->label, u"Admin"_s);
        EXPECT_EQ(c->username, u"jo"_s);
        EXPECT_EQ(c->hostText, u"srv"_s);
        EXPECT_EQ(c->databaseName, u"db"_s);
        EXPECT_EQ(c->partner, u"p"_s);
        EXPECT_EQ(c->loginURL, u"https://x.example/login"_s);
        EXPECT_EQ(c->publicKey, u"ssh-ed25519 AAAA"_s);
        EXPECT_EQ(c->googleProject, u"projet-1"_s);
        EXPECT_EQ(c->notes, u"  une note \n\n"_s); // as typed
        EXPECT_EQ(c->kindRaw, qint64(CredentialKind::other));
        // Still one row and nothing pending, so an existing entry is updated rather than
        // duplicated.
        EXPECT_EQ(context().fetch<Credential>().size(), 1);
        EXPECT_FALSE(context().hasChanges());
        // The row is removed so that the next round starts from an empty table.
        context().remove(*c);
        ASSERT_TRUE(context().save().ok());
    }
}

TEST_F(CredentialEditStateTest, ThePortIsReadStrictlyAndLoadsOnlyAbove0)
{
    struct Case
    {
        QString saisi;
        qint64 stocke;
        QString relu;
    };
    const Case cases[] = {
        {u"8080"_s, 8080, u"8080"_s},
        {u" 8080"_s, 0, QString()},
        {u"80a"_s, 0, QString()},
        {QString(), 0, QString()},
        {u"１２"_s, 0, QString()}, // full-width digits are not ASCII
        {u"99999999999999999999"_s, 0, QString()},
        {u"+7"_s, 7, u"7"_s},
        {u"-1"_s, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisi.toStdString());
        Credential* entree =
            editer(nullptr, CredentialKind::database, [&c](CredentialEditState& e) { e.portText = c.saisi; });
        EXPECT_EQ(entree->port, c.stocke);
        CredentialEditState relu(context(), entree, CredentialKind::database);
        relu.charger(true);
        EXPECT_EQ(relu.portText, c.relu);
    }
}

TEST_F(CredentialEditStateTest, AccountLinesAreSavedOnlyForADatabaseAndRedirectLinesFromTheLinesAlone)
{
    Credential* base = editer(nullptr, CredentialKind::database, [](CredentialEditState& e) {
        // Lines are trimmed and empty ones dropped, but root and ROOT both stay on save.
        e.lignesCompte = lignes({u"root"_s, u"  ROOT "_s, QString()});
    });
    EXPECT_EQ(base->dbUsers, u"root\nROOT"_s);
    CredentialEditState relue(context(), base, CredentialKind::database);
    relue.charger(true);
    // Reloading keeps only the first of root and ROOT.
    EXPECT_EQ(textes(relue.lignesCompte), QStringList{u"root"_s});

    // A login of raw type 1 keeps its stored users and type: account lines are written only for a
    // base.
    Credential* login = inserer(CredentialKind::database, u"login"_s, [](Credential& c) {
        c.dbTypeRaw = 1;
        c.dbUsers = u"gardé"_s;
    });
    editer(login, CredentialKind::database, [](CredentialEditState& e) { e.lignesCompte = lignes({u"autre"_s}); });
    EXPECT_EQ(login->dbUsers, u"gardé"_s);
    EXPECT_EQ(login->dbTypeRaw, 1);

    Credential* cle = editer(nullptr, CredentialKind::google, [](CredentialEditState& e) {
        // The redirectURIs text is ignored on save, and the lines alone decide: blank and
        // space-only lines go and b is trimmed.
        e.redirectURIs = u"ignored"_s;
        e.lignesURI = lignes({u"a"_s, QString(), u" "_s, u" b"_s});
    });
    EXPECT_EQ(cle->redirectURIs, u"a\nb"_s);

    // Stored text splits on LF, CRLF and U+2028, blank lines drop out and each line is trimmed,
    // while the raw text loads unchanged into redirectURIs.
    cle->redirectURIs = u"a\n\n b\r\n c\u2028d"_s;
    ASSERT_TRUE(context().save().ok());
    CredentialEditState lu(context(), cle, CredentialKind::google);
    lu.charger(true);
    EXPECT_EQ(textes(lu.lignesURI), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(lu.redirectURIs, cle->redirectURIs);
}

TEST_F(CredentialEditStateTest, KindRulesForSiteBrandNetworkDateAndScope)
{
    Site* blog = site(u"Blog"_s, u"https://www.Example.org/"_s);
    const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
    struct Case
    {
        const char* name;
        CredentialKind kind;
        std::function<void(Credential&)> stocke; // null: a new entry
        std::function<void(CredentialEditState&)> saisie;
        std::function<void(const Credential&)> verifie;
    };
    const Case cases[] = {
        {"social autre guessed from the address, brand as typed, no site",
         CredentialKind::social,
         {},
         [blog](CredentialEditState& e) {
             e.reseau = SocialNetwork::autre;
             e.hostText = u"https://www.instagram.com/acme/"_s;
             e.marque = u"Acme.com "_s;
             e.siteRef = blog;
         },
         [](const Credential& c) {
             EXPECT_EQ(c.socialRaw, 1);
             EXPECT_EQ(c.site, nullptr);
             EXPECT_EQ(c.domainScope, u"Acme.com "_s);
         }},
        {"social autre with an empty address stays autre",
         CredentialKind::social,
         {},
         [](CredentialEditState& e) { e.reseau = SocialNetwork::autre; },
         [](const Credential& c) {
             EXPECT_EQ(c.socialRaw, 10);
         }},
        {"a loaded brand * is written back unchanged",
         CredentialKind::social,
         [](Credential& c) { c.domainScope = u"*"_s; },
         [](CredentialEditState& e) { EXPECT_EQ(e.marque, u"*"_s); },
         [](const Credential& c) {
             EXPECT_EQ(c.domainScope, u"*"_s);
         }},
        {"a linked Google entry is unlinked",
         CredentialKind::google,
         [blog](Credential& c) { c.site = blog; },
         [blog](CredentialEditState& e) { EXPECT_EQ(e.siteRef, blog); },
         [](const Credential& c) {
             EXPECT_EQ(c.site, nullptr);
         }},
        {"a site access with the switch off loses its date",
         CredentialKind::siteAccess,
         [date](Credential& c) { c.joinedAt = date; },
         [date](CredentialEditState& e) {
             EXPECT_TRUE(e.joinedKnown);
             EXPECT_EQ(e.joinedAt, date);
             e.joinedKnown = false;
             e.displayName = u" Jo "_s;
         },
         [](const Credential& c) {
             EXPECT_FALSE(c.joinedAt.has_value());
             EXPECT_EQ(c.displayName, u"Jo"_s);
         }},
        {"a site access with the switch on keeps its date and its site",
         CredentialKind::siteAccess,
         {},
         [date, blog](CredentialEditState& e) {
             e.joinedKnown = true;
             e.joinedAt = date;
             e.siteRef = blog;
         },
         [date, blog](const Credential& c) {
             EXPECT_EQ(c.joinedAt, std::optional<QDateTime>(date));
             EXPECT_EQ(c.site, blog);
             EXPECT_EQ(c.domainScope, QString());
         }},
        {"another kind keeps its stored account fields and date",
         CredentialKind::email,
         [date](Credential& c) {
             c.displayName = u" Nom "_s;
             c.accountEmail = u"a@b"_s;
             c.accountGroups = u"g"_s;
             c.accountID = u"7"_s;
             c.joinedAt = date;
         },
         [](CredentialEditState& e) {
             e.displayName = u"changé"_s;
             e.joinedKnown = false;
         },
         [date](const Credential& c) {
             EXPECT_EQ(c.displayName, u" Nom "_s);
             EXPECT_EQ(c.accountEmail, u"a@b"_s);
             EXPECT_EQ(c.accountGroups, u"g"_s);
             EXPECT_EQ(c.accountID, u"7"_s);
             EXPECT_EQ(c.joinedAt, std::optional<QDateTime>(date));
         }},
        {"a site access for every site keeps its scope",
         CredentialKind::siteAccess,
         [](Credential& c) { c.domainScope = u"*"_s; },
         [](CredentialEditState& e) { e.notes = u"modifiées"_s; },
         [](const Credential& c) {
             EXPECT_EQ(c.domainScope, u"*"_s);
             EXPECT_EQ(c.notes, u"modifiées"_s);
         }},
        {"a site access for a domain keeps its scope",
         CredentialKind::siteAccess,
         [](Credential& c) { c.domainScope = u"example.org"_s; },
         [](CredentialEditState& e) { e.notes = u"modifiées"_s; },
         [](const Credential& c) {
             EXPECT_EQ(c.domainScope, u"example.org"_s);
         }},
        {"the brand of a linked entry loads as its site's domain",
         CredentialKind::siteAccess,
         [blog](Credential& c) {
             c.site = blog;
             c.domainScope = u"autre.net"_s;
         },
         [](CredentialEditState& e) { EXPECT_EQ(e.marque, u"example.org"_s); },
         [](const Credential& c) {
             EXPECT_EQ(c.domainScope, u"autre.net"_s);
         }},
        {"choices are stored as raw values",
         CredentialKind::google,
         {},
         [](CredentialEditState& e) {
             e.googleType = GoogleKeyType::recaptcha;
             e.oauthType = OAuthClientType::desktop;
             e.accessRole = AccessRole::moderator;
             e.aiProvider = AIProvider::deepseek;
             e.reseau = SocialNetwork::threads;
         },
         [](const Credential& c) {
             EXPECT_EQ(c.googleTypeRaw, 6);
             EXPECT_EQ(c.oauthTypeRaw, 4);
             EXPECT_EQ(c.accessRoleRaw, 6);
             EXPECT_EQ(c.aiProviderRaw, 4);
             EXPECT_EQ(c.socialRaw, 9);
             EXPECT_EQ(c.domainScope, QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An existing entry labelled fiche is inserted only when the case has stored fields;
        // otherwise the editor creates a new one.
        Credential* cible = c.stocke ? inserer(c.kind, u"fiche"_s, c.stocke) : nullptr;
        Credential* ecrite = editer(cible, c.kind, c.saisie);
        if (cible) {
            // Saving an existing entry returns that same object.
            EXPECT_EQ(ecrite, cible);
        }
        c.verifie(*ecrite);
        // Each save leaves nothing pending in the context.
        EXPECT_FALSE(context().hasChanges());
    }
}

TEST_F(CredentialEditStateTest, SecretsAreWrittenAsTypedAndEmptyOnesDeleteOnlyOnceLoaded)
{
    // A new entry saved with no secret typed creates no keychain item.
    Credential* neuve = editer(nullptr, CredentialKind::email, [](CredentialEditState&) {});
    // The non-empty default makes a failed listing fail the check.
    EXPECT_TRUE(m_keychain.tousLesComptes().valueOr({u"x"_s}).isEmpty());
    Vault::setPassword(u" p1 "_s, *neuve);

    // Opened while locked: the fields are empty and say nothing.
    editer(
        neuve,
        CredentialKind::email,
        [](CredentialEditState& e) { e.notes = u"n"_s; },
        false);
    EXPECT_EQ(Vault::password(*neuve), u" p1 "_s);
    EXPECT_EQ(neuve->notes, u"n"_s);
    editer(
        neuve,
        CredentialKind::email,
        [](CredentialEditState& e) {
            EXPECT_FALSE(e.secretsCharges);
            EXPECT_TRUE(e.password.isEmpty());
            // A password typed while locked is still written exactly as typed.
            e.password = u"p2 "_s; // never trimmed
            e.privateKey = u"-----KEY-----\n"_s;
        },
        false);
    EXPECT_EQ(Vault::password(*neuve), u"p2 "_s);
    EXPECT_EQ(Vault::privateKey(*neuve), u"-----KEY-----\n"_s);

    // Opened while open: both secrets loaded, and clearing one deletes it.
    editer(neuve, CredentialKind::email, [](CredentialEditState& e) {
        EXPECT_TRUE(e.secretsCharges);
        EXPECT_EQ(e.password, u"p2 "_s);
        EXPECT_EQ(e.privateKey, u"-----KEY-----\n"_s);
        // Loaded and cleared, the password item is deleted, and only the key's account remains.
        e.password.clear();
    });
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), QStringList{Vault::compteCle(*neuve)});
}

namespace
{
// The memory keychain, except that it refuses to store private keys: the second of an entry's two writes
// fails after the first went through.
class KeychainSansCles final : public RelayKeychain
{
public:
    using RelayKeychain::RelayKeychain;
    Result<void> save(const QString& compte, const QByteArray& octets) override
    {
        // A .key suffix marks a private-key account, so only those writes are refused.
        if (compte.endsWith(u".key"_s)) {
            return Error{u"refused"_s};
        }
        return RelayKeychain::save(compte, octets);
    }
};
} // namespace

TEST_F(CredentialEditStateTest, ASecretTheKeychainRefusesLeavesTheEntryAndTheStoreAsTheyWere)
{
    // Counts stored rows with SQL, returning -1 if the query fails.
    const auto lignes = [this] {
        const auto compte = m_store->select(u"SELECT count(*) FROM ZCREDENTIAL"_s);
        return compte.ok() ? compte->first().first().toLongLong() : -1;
    };
    // A new entry whose password is refused is not created.
    m_keychain.setRefusesWrites(true);
    CredentialEditState nouvelle(context(), nullptr, CredentialKind::email);
    nouvelle.charger(true);
    nouvelle.label = u"Boîte"_s;
    nouvelle.password = u"p1"_s;
    // A refused password makes enregistrer return null and name the refused field, with nothing
    // inserted and nothing pending.
    EXPECT_EQ(nouvelle.enregistrer(), nullptr);
    EXPECT_EQ(nouvelle.secretRefuse, ChampSecret::password);
    EXPECT_TRUE(context().fetch<Credential>().isEmpty());
    EXPECT_FALSE(context().hasChanges());

    // Once the keychain takes it, the same form goes through.
    m_keychain.setRefusesWrites(false);
    // The same state is saved again once the keychain accepts, and secretRefuse is cleared.
    Credential* creee = nouvelle.enregistrer();
    ASSERT_NE(creee, nullptr);
    EXPECT_EQ(nouvelle.secretRefuse, std::nullopt);
    EXPECT_EQ(lignes(), 1);
    EXPECT_EQ(Vault::password(*creee), u"p1"_s);

    // An existing entry keeps its fields and its stored password.
    m_keychain.setRefusesWrites(true);
    CredentialEditState existante(context(), creee, CredentialKind::email);
    existante.charger(true);
    existante.label = u"Autre nom"_s;
    existante.password = u"p2"_s;
    // The refused save leaves the label and the stored password unchanged.
    EXPECT_EQ(existante.enregistrer(), nullptr);
    EXPECT_EQ(creee->label, u"Boîte"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(Vault::password(*creee), u"p1"_s);
    m_keychain.setRefusesWrites(false);

    // A new entry whose private key is refused after its password was stored keeps neither.
    KeychainSansCles sansCles(m_keychain);
    Keychain::setBackend(&sansCles);
    CredentialEditState google(context(), nullptr, CredentialKind::google);
    google.charger(true);
    google.label = u"Clé"_s;
    google.password = u"mot"_s;
    google.privateKey = u"-----KEY-----"_s;
    EXPECT_EQ(google.enregistrer(), nullptr);
    EXPECT_EQ(google.secretRefuse, ChampSecret::privateKey);
    // Restored before the checks so that Vault reads the memory keychain again.
    Keychain::setBackend(&m_keychain);
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), QStringList{Vault::comptePassword(*creee)});
    EXPECT_EQ(lignes(), 1);
}

TEST_F(CredentialEditStateTest, AnUnreadableSecretIsKeptByteForByteUntilANewValueIsTyped)
{
    const struct
    {
        const char* cas;
        QByteArray stocke;
        bool lecturesRefusees;
    } cas[] = {
        {"Latin-1 bytes", QByteArray("caf\xe9"), false},
        {"locked keychain", QByteArray("s3cret"), true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Credential* entree = inserer(CredentialKind::email, QString::fromLatin1(c.cas));
        // The raw bytes are written under both accounts directly, bypassing Vault.
        ASSERT_TRUE(m_keychain.save(Vault::comptePassword(*entree), c.stocke).ok());
        ASSERT_TRUE(m_keychain.save(Vault::compteCle(*entree), c.stocke).ok());
        m_keychain.setRefusesReads(c.lecturesRefusees);

        // Only the notes change: both items stay exactly as they were.
        editer(entree, CredentialKind::email, [](CredentialEditState& e) {
            // Loaded yet unreadable: the fields are empty and flagged, and saving them empty
            // neither deletes nor rewrites the items.
            EXPECT_TRUE(e.secretsCharges);
            EXPECT_TRUE(e.passwordIllisible);
            EXPECT_TRUE(e.privateKeyIllisible);
            EXPECT_TRUE(e.password.isEmpty());
            e.notes = u"notes seules"_s;
        });
        m_keychain.setRefusesReads(false);
        EXPECT_EQ(entree->notes, u"notes seules"_s);
        EXPECT_EQ(m_keychain.load(Vault::comptePassword(*entree)), c.stocke);
        EXPECT_EQ(m_keychain.load(Vault::compteCle(*entree)), c.stocke);

        // A value typed over it replaces it; the other one still stays.
        m_keychain.setRefusesReads(c.lecturesRefusees);
        // A typed password replaces its item, while the unreadable key stays byte for byte.
        editer(entree, CredentialKind::email, [](CredentialEditState& e) { e.password = u"nouveau"_s; });
        m_keychain.setRefusesReads(false);
        EXPECT_EQ(Vault::password(*entree), u"nouveau"_s);
        EXPECT_EQ(m_keychain.load(Vault::compteCle(*entree)), c.stocke);
    }
}

TEST_F(CredentialEditStateTest, TheEyeTogglesOnceLoadedAndAsksOtherwise)
{
    Credential* entree = inserer(CredentialKind::email, u"boîte"_s);
    Vault::setPassword(u"p1"_s, *entree);
    Vault::setPrivateKey(u"k1"_s, *entree);

    CredentialEditState ferme(context(), entree, CredentialKind::email);
    ferme.charger(false);
    // Locked, the toggle returns false and leaves the secrets hidden, so the caller has to unlock
    // first.
    EXPECT_FALSE(ferme.basculerSecrets());
    EXPECT_FALSE(ferme.montrerSecrets);
    EXPECT_TRUE(ferme.password.isEmpty());
    // secretsDeverrouilles loads both secrets and shows them; the next toggle returns true and
    // hides them.
    ferme.secretsDeverrouilles();
    EXPECT_TRUE(ferme.secretsCharges);
    EXPECT_TRUE(ferme.montrerSecrets);
    EXPECT_EQ(ferme.password, u"p1"_s);
    EXPECT_EQ(ferme.privateKey, u"k1"_s);
    EXPECT_TRUE(ferme.basculerSecrets());
    EXPECT_FALSE(ferme.montrerSecrets);

    CredentialEditState ouvert(context(), entree, CredentialKind::email);
    ouvert.charger(true);
    // Loaded while open, the first toggle shows the secrets at once.
    EXPECT_TRUE(ouvert.basculerSecrets());
    EXPECT_TRUE(ouvert.montrerSecrets);
}

TEST_F(CredentialEditStateTest, SectionsFollowTheKindAndTheChoices)
{
    using S = SectionEditeur;
    struct Case
    {
        CredentialKind kind;
        QList<S> attendues; // for a new entry
    };
    // Sections of a new entry, in order; an existing entry adds suppression after them.
    const Case cases[] = {
        {CredentialKind::siteAccess, {S::entete, S::nom, S::typeAcces, S::compteSite, S::identifiants, S::notes}},
        {CredentialKind::google, {S::entete, S::nom, S::cleGoogle, S::identifiants, S::notes}},
        {CredentialKind::email, {S::entete, S::nom, S::identifiants, S::notes}},
        {CredentialKind::database, {S::entete, S::nom, S::typeBase, S::lignesCompte, S::identifiants, S::notes}},
        {CredentialKind::ai, {S::entete, S::nom, S::fournisseurIA, S::identifiants, S::notes}},
        {CredentialKind::social, {S::entete, S::nom, S::reseauSocial, S::identifiants, S::notes}},
        {CredentialKind::maquette, {S::entete, S::nom, S::identifiants, S::notes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CredentialEditState nouvelle(context(), nullptr, c.kind);
        nouvelle.charger(true);
        EXPECT_EQ(nouvelle.sections(), c.attendues);
        // A stored Google key of the type other (raw 5): raw 0 would be OAuth, with its redirect section.
        Credential* entree = inserer(c.kind, u"x"_s, [](Credential& e) { e.googleTypeRaw = 5; });
        CredentialEditState existante(context(), entree, c.kind);
        existante.charger(true);
        EXPECT_EQ(existante.sections(), c.attendues + QList<S>{S::suppression}); // last
    }

    CredentialEditState cle(context(), nullptr, CredentialKind::google);
    cle.charger(true);
    // The header icon follows the Google type: key.fill while the type is other, and the OAuth
    // icon once OAuth shows the redirect section.
    EXPECT_EQ(cle.ficheIcone(), u"key.fill"_s);
    EXPECT_FALSE(cle.montre(S::redirections));
    cle.googleType = GoogleKeyType::oauth;
    EXPECT_TRUE(cle.montre(S::redirections));
    EXPECT_EQ(cle.ficheIcone(), u"person.badge.key.fill"_s);
}

TEST_F(CredentialEditStateTest, TheHeaderSymbolFollowsTheChoiceOfItsKind)
{
    struct Case
    {
        CredentialKind kind;
        std::function<void(CredentialEditState&)> choix;
        QString symbole;
    };
    // Keeps the kind's default choice.
    const auto rien = [](CredentialEditState&) {
    };
    const Case cases[] = {
        {CredentialKind::siteAccess, rien, u"person.badge.key.fill"_s},
        {CredentialKind::google,
         [](CredentialEditState& e) { e.googleType = GoogleKeyType::apiKey; },
         u"key.horizontal.fill"_s},
        {CredentialKind::google,
         [](CredentialEditState& e) { e.googleType = GoogleKeyType::siteVerification; },
         u"checkmark.seal.fill"_s},
        {CredentialKind::google,
         [](CredentialEditState& e) { e.googleType = GoogleKeyType::serviceAccount; },
         u"gearshape.2.fill"_s},
        {CredentialKind::google,
         [](CredentialEditState& e) { e.googleType = GoogleKeyType::analytics; },
         u"chart.bar.fill"_s},
        {CredentialKind::google,
         [](CredentialEditState& e) { e.googleType = GoogleKeyType::recaptcha; },
         u"checkerboard.shield"_s},
        {CredentialKind::email, rien, u"envelope.fill"_s},
        {CredentialKind::database, rien, u"cylinder.split.1x2.fill"_s},
        {CredentialKind::database,
         [](CredentialEditState& e) { e.dbEntryType = DBEntryType::identifiant; },
         u"person.badge.key.fill"_s},
        {CredentialKind::affiliation, rien, u"percent"_s},
        {CredentialKind::ai, rien, u"sparkles"_s},
        {CredentialKind::ai,
         [](CredentialEditState& e) { e.aiProvider = AIProvider::openai; },
         u"circle.hexagongrid.fill"_s},
        {CredentialKind::ai, [](CredentialEditState& e) { e.aiProvider = AIProvider::anthropic; }, u"asterisk"_s},
        {CredentialKind::ai, [](CredentialEditState& e) { e.aiProvider = AIProvider::mistral; }, u"wind"_s},
        {CredentialKind::ai,
         [](CredentialEditState& e) { e.aiProvider = AIProvider::deepseek; },
         u"magnifyingglass.circle.fill"_s},
        {CredentialKind::ai, [](CredentialEditState& e) { e.aiProvider = AIProvider::other; }, u"cpu.fill"_s},
        {CredentialKind::social, rien, u"person.2.fill"_s},
        {CredentialKind::social, [](CredentialEditState& e) { e.reseau = SocialNetwork::tiktok; }, u"music.note"_s},
        {CredentialKind::maquette, rien, u"paintpalette.fill"_s},
        {CredentialKind::other, rien, u"lock.fill"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbole.toStdString());
        // No load: ficheIcone works from the choices alone.
        CredentialEditState etat(context(), nullptr, c.kind);
        c.choix(etat);
        EXPECT_EQ(etat.ficheIcone(), c.symbole);
    }
}

TEST_F(CredentialEditStateTest, DatabaseLoginsAndTheBasesALoginOpens)
{
    // A login entry of raw type 1 with the given username.
    const auto login = [this](const QString& label, const QString& user) {
        inserer(CredentialKind::database, label, [user](Credential& c) {
            c.dbTypeRaw = 1;
            c.username = user;
        });
    };
    // A base entry with a name and users; its username must not count as a login.
    const auto base = [this](const QString& label, const QString& nom, const QString& comptes) {
        inserer(CredentialKind::database, label, [nom, comptes](Credential& c) {
            c.databaseName = nom;
            c.dbUsers = comptes;
            c.username = u"pas un login"_s;
        });
    };
    // " Admin" and "admin" are one login after trimming and case folding; label a sorts first, so
    // its spelling is the one kept.
    login(u"b"_s, u" Admin"_s);
    login(u"a"_s, u"admin"_s); // first in label order: its spelling stays
    // Root\t counts once trimmed, a blank username is skipped, and the siteAccess row is not a
    // database login.
    login(u"c"_s, u"Root\t"_s);
    login(u"d"_s, u"   "_s);
    inserer(CredentialKind::siteAccess, u"e"_s, [](Credential& c) {
        c.dbTypeRaw = 1;
        c.username = u"Zed"_s;
    });
    base(u"base z"_s, u"zz_prod"_s, u"x\nADMIN"_s);
    base(u"base a"_s, QString(), u"admin"_s);
    base(u"base b"_s, u"autre"_s, u"root"_s);
    base(u"base c"_s, u"aa"_s, u"admin2"_s);

    CredentialEditState etat(context(), nullptr, CredentialKind::database, DBEntryType::identifiant);
    etat.charger(true);
    // Two known logins, Root then admin.
    EXPECT_EQ(etat.comptesConnus(), (QStringList{u"Root"_s, u"admin"_s}));

    // With no username, no base is found, and neither the bases section nor the account lines show
    // for a login.
    EXPECT_TRUE(etat.basesDeCeCompte().isEmpty());
    EXPECT_FALSE(etat.montre(SectionEditeur::basesDuCompte));
    EXPECT_FALSE(etat.montre(SectionEditeur::lignesCompte));
    etat.username = u" Admin "_s;
    // Matches users admin and ADMIN but not admin2; a base with no name is listed by its label.
    EXPECT_EQ(etat.basesDeCeCompte(), (QStringList{u"base a"_s, u"zz_prod"_s}));
    EXPECT_TRUE(etat.montre(SectionEditeur::basesDuCompte));
    etat.username = u"nobody"_s;
    EXPECT_FALSE(etat.montre(SectionEditeur::basesDuCompte));

    // As a base, the account lines show and the login's bases section does not.
    etat.dbEntryType = DBEntryType::base;
    etat.username = u"admin"_s;
    EXPECT_TRUE(etat.montre(SectionEditeur::lignesCompte));
    EXPECT_FALSE(etat.montre(SectionEditeur::basesDuCompte));
}

TEST_F(CredentialEditStateTest, ASiteAccessStartsLinkedToTheSiteItWasOpenedFrom)
{
    Site* blog = site(u"Blog"_s, u"https://blog.example.org"_s);
    CredentialEditState depuisSite(context(), nullptr, CredentialKind::siteAccess, std::nullopt, blog);
    depuisSite.charger(true);
    EXPECT_EQ(depuisSite.siteRef, blog);
    // A site access opened from a site keeps it through the save.
    EXPECT_EQ(depuisSite.enregistrer()->site, blog);

    CredentialEditState depuisCoffre(context(), nullptr, CredentialKind::siteAccess);
    depuisCoffre.charger(true);
    EXPECT_EQ(depuisCoffre.siteRef, nullptr);
    // Opened from the vault, it has no site either before or after saving.
    EXPECT_EQ(depuisCoffre.enregistrer()->site, nullptr);
}
