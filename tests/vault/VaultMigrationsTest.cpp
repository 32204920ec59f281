/*
 * Tests the vault's one-time data migrations against an in-memory store, keyring and user defaults
 * provided by the DepotTest fixture. These are the database split into bases and accounts with its
 * password move, the typing of Google keys from their labels, the import of WordPress application
 * passwords, and the seeding of the image API key. Table-driven cases run in a loop under
 * SCOPED_TRACE. Cases that need a fresh store reassign base and call TearDown then SetUp
 * themselves. Each migration test also checks the user-defaults flag that makes a second run
 * change nothing.
 */
#include "DepotFixture.h"
#include "model/AppSettings.h"
#include "vault/Vault.h"
#include "writing/Illustration.h"

using namespace Qt::StringLiterals;

namespace
{
// Reads a migration flag from user defaults by its Latin-1 key; a missing key reads as false, so
// an unset flag fails the EXPECT_TRUE checks.
bool drapeau(const char* cle)
{
    return UserDefaults::standard().value(QString::fromLatin1(cle)).toBool();
}

// One input credential for Vault::comptesCites and the account names it is expected to cite, in
// order.
struct CitesCase
{
    const char* name;
    QString username;
    QString notes;
    QString databaseName;
    QStringList cites;
};

// Second case traced: SHOP_DB matches the entry's own database name ignoring case and is left out,
// shop_rw is cited, Shop_RO is cited as written, and SHOP_RW repeats shop_rw and is dropped. In
// the dash case, "wp-x_y-2" yields only "x_y-2".
const CitesCase citesCases[] = {
    {"user name first, then the notes", u"olduser"_s, u"user: wp_admin"_s, u"wp_main"_s, {u"olduser"_s, u"wp_admin"_s}},
    {"own database left out, repeats dropped in the case first seen",
     QString(),
     u"base SHOP_DB : shop_rw, Shop_RO et SHOP_RW"_s,
     u"shop_db"_s,
     {u"shop_rw"_s, u"Shop_RO"_s}},
    {"user name trimmed and met again in the notes", u" \tAdmin_1 "_s, u"admin_1 encore"_s, QString(), {u"Admin_1"_s}},
    {"names with dashes and digits", QString(), u"wp-x_y-2 et 9_9"_s, QString(), {u"x_y-2"_s, u"9_9"_s}},
    {"nothing cited", u"  "_s, u"pas de compte ici"_s, QString(), {}},
};
} // namespace

TEST_F(DepotTest, CitedAccountsOfAnEntry)
{
    // A fresh credential per case keeps fields from one case out of the next.
    for (const CitesCase& c : citesCases) {
        SCOPED_TRACE(c.name);
        Credential entree(CredentialKind::database, u"base"_s, nullptr);
        entree.username = c.username;
        entree.notes = c.notes;
        entree.databaseName = c.databaseName;
        EXPECT_EQ(Vault::comptesCites(entree), c.cites);
    }
}

// Five database entries cover the split's branches, with a non-database entry as a control that
// must stay untouched.
TEST_F(DepotTest, DatabaseSplitMakesBasesAndAccountsAndMovesThePasswordOnce)
{
    Credential& d = fiche(CredentialKind::database, u"D"_s);
    d.databaseName = u"wp_main"_s;
    d.username = u"olduser"_s;
    d.notes = u"user: wp_admin"_s;
    Credential& e = fiche(CredentialKind::database, u"E"_s);
    e.username = u"WP_ADMIN"_s;
    Credential& f = fiche(CredentialKind::database, u"F"_s);
    f.databaseName = u"shop_db"_s;
    f.username = u"legacy"_s;
    f.dbUsers = u"shop_rw"_s;
    Credential& g = fiche(CredentialKind::database, u"G"_s);
    g.databaseName = u"  "_s;
    g.username = u"seul"_s;
    Credential& h = fiche(CredentialKind::database, u"H"_s);
    h.databaseName = u"crm"_s;
    h.username = u"CRM_user"_s;
    h.dbUsers = u"crm_user\nautre"_s;
    Credential& autre = fiche(CredentialKind::other, u"Pas une base"_s);
    autre.databaseName = u"x"_s;
    autre.username = u"reste"_s;
    // The entries are saved first, so the later hasChanges check shows that the migration saved
    // its own edits.
    ASSERT_TRUE(context().save().ok());
    // Only D holds a password, so any secret found on E afterwards can only have moved from D.
    Vault::setPassword(u"dbpw"_s, d);

    // D has a database name, so it becomes a base: its login name and the cited wp_admin go into
    // dbUsers and the username is cleared. E's name WP_ADMIN matches wp_admin ignoring case, so E
    // becomes the account that receives D's password.
    Vault::separerBasesEtComptes(context());

    EXPECT_EQ(d.dbTypeRaw, qint64(DBEntryType::base));
    EXPECT_EQ(d.dbUsers, u"olduser\nwp_admin"_s);
    EXPECT_EQ(d.username, QString());
    EXPECT_EQ(secret(Vault::comptePassword(d)), std::nullopt);
    EXPECT_EQ(e.dbTypeRaw, qint64(DBEntryType::identifiant));
    EXPECT_EQ(e.username, u"WP_ADMIN"_s);
    EXPECT_EQ(secret(Vault::comptePassword(e)), u"dbpw"_s);
    // The existing list comes first and the former login name is appended after it.
    EXPECT_EQ(f.dbUsers, u"shop_rw\nlegacy"_s) << "the login name joins the listed accounts";
    EXPECT_EQ(f.username, QString());
    EXPECT_EQ(g.dbTypeRaw, qint64(DBEntryType::identifiant)) << "a blank database name makes an account";
    EXPECT_EQ(g.username, u"seul"_s);
    // CRM_user matches crm_user ignoring case, so nothing is appended, yet the username is still
    // cleared.
    EXPECT_EQ(h.dbUsers, u"crm_user\nautre"_s) << "already listed, ignoring case";
    EXPECT_EQ(h.username, QString());
    EXPECT_EQ(autre.username, u"reste"_s);
    EXPECT_EQ(autre.dbTypeRaw, 0);
    EXPECT_TRUE(drapeau("vaultDBSplitV2"));
    EXPECT_FALSE(context().hasChanges()) << "saved";

    // A second launch finds the flag and changes nothing.
    Credential& nouvelle = fiche(CredentialKind::database, u"Nouvelle"_s);
    // A database entry added after the flag is set, with its type already stored as 1, must keep
    // both its type and its username.
    nouvelle.databaseName = u"n_db"_s;
    nouvelle.username = u"n_user"_s;
    nouvelle.dbTypeRaw = 1;
    Vault::separerBasesEtComptes(context());
    EXPECT_EQ(nouvelle.username, u"n_user"_s);
    EXPECT_EQ(nouvelle.dbTypeRaw, 1);
    EXPECT_EQ(d.dbUsers, u"olduser\nwp_admin"_s);
}

namespace
{
// A single password-move scenario; a nullopt in baseApres or compteApres means that entry ends
// with no stored password.
struct DeplacementCase
{
    const char* name;
    QString notes;
    QString compte;
    QString motDePasseCompte;
    std::optional<QString> baseApres;
    std::optional<QString> compteApres;
};

// Traced rule: the password leaves the base only when exactly one cited account exists, it matches
// by name ignoring case, and it has no password or the same one. A different password or two cited
// names leave the base's password in place.
const DeplacementCase deplacementCases[] = {
    {"one cited account without password", u"user: wp_admin"_s, u"Wp_Admin"_s, QString(), std::nullopt, u"dbpw"_s},
    {"the account already has another password", u"user: wp_admin"_s, u"wp_admin"_s, u"autre"_s, u"dbpw"_s, u"autre"_s},
    {"the account already has the same password",
     u"user: wp_admin"_s,
     u"wp_admin"_s,
     u"dbpw"_s,
     std::nullopt,
     u"dbpw"_s},
    {"two cited accounts", u"wp_admin ou wp_editor"_s, u"wp_admin"_s, QString(), u"dbpw"_s, std::nullopt},
    {"no account of that name", u"user: wp_admin"_s, u"wp_other"_s, QString(), u"dbpw"_s, std::nullopt},
};
} // namespace

TEST_F(DepotTest, DatabaseSplitMovesAPasswordOnlyToTheOneCitedAccountWithoutOne)
{
    for (const DeplacementCase& c : deplacementCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh in-memory store and fixture, so the migration flag and entries
        // from the previous case cannot make this run a no-op.
        base = fakes::openMemoryStore();
        Credential& db = fiche(CredentialKind::database, u"Base"_s);
        db.databaseName = u"wp"_s;
        db.notes = c.notes;
        Credential& compte = fiche(CredentialKind::database, u"Compte"_s);
        compte.username = c.compte;
        Vault::setPassword(u"dbpw"_s, db);
        // An empty motDePasseCompte stands for an account without a password, as compteApres being
        // nullopt in the two-account case shows.
        Vault::setPassword(c.motDePasseCompte, compte);

        Vault::separerBasesEtComptes(context());

        EXPECT_EQ(secret(Vault::comptePassword(db)), c.baseApres);
        EXPECT_EQ(secret(Vault::comptePassword(compte)), c.compteApres);
        TearDown();
        SetUp();
    }
}

namespace
{
// Stored Google type and OAuth client type of one entry before and after classerClesGoogle.
struct GoogleCase
{
    CredentialKind kind;
    QString label;
    qint64 typeAvant;
    qint64 clientAvant;
    qint64 typeApres;
    qint64 clientApres;
};

// The raw numbers are compared as stored. The last row uses CredentialKind::other with an OAuth
// label to show that only Google entries are retyped. "Divers" matches no rule and keeps type 5.
const GoogleCase googleCases[] = {
    {CredentialKind::google, u"OAuth client iOS"_s, 5, 2, 0, 2},
    {CredentialKind::google, u"Client ID"_s, 1, 0, 0, 1},
    {CredentialKind::google, u"Search Console vérif"_s, 0, 0, 2, 0},
    {CredentialKind::google, u"Compte de service"_s, 0, 0, 3, 0},
    {CredentialKind::google, u"Clé API Maps"_s, 5, 0, 1, 0},
    {CredentialKind::google, u"Divers"_s, 5, 0, 5, 0},
    {CredentialKind::other, u"OAuth ailleurs"_s, 5, 0, 5, 0},
};
} // namespace

TEST_F(DepotTest, GoogleKeysAreTypedFromTheirLabelsOnce)
{
    QList<Credential*> entrees;
    for (const GoogleCase& c : googleCases) {
        Credential& entree = fiche(c.kind, c.label);
        entree.googleTypeRaw = c.typeAvant;
        entree.oauthTypeRaw = c.clientAvant;
        entrees.append(&entree);
    }
    // Saving beforehand lets hasChanges show that the migration saved its own edits.
    ASSERT_TRUE(context().save().ok());

    Vault::classerClesGoogle(context());

    // The entries are checked in insertion order, which matches googleCases, so rang indexes both
    // lists.
    for (qsizetype rang = 0; rang < entrees.size(); ++rang) {
        SCOPED_TRACE(googleCases[rang].label.toStdString());
        EXPECT_EQ(entrees.at(rang)->googleTypeRaw, googleCases[rang].typeApres);
        EXPECT_EQ(entrees.at(rang)->oauthTypeRaw, googleCases[rang].clientApres);
    }
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(drapeau("vaultGoogleTypedV2"));

    // Index 5 is "Divers", left at type 5; giving it an OAuth label after the flag is set must not
    // retype it.
    entrees.at(5)->label = u"OAuth maintenant"_s;
    Vault::classerClesGoogle(context());
    EXPECT_EQ(entrees.at(5)->googleTypeRaw, 5) << "done once";
}

// Three sites: one with a user name and a stored password, one with a user name but no password
// yet, and one with a password but no user name. Only the first yields an entry.
TEST_F(DepotTest, WordPressPasswordsBecomeSiteAccessEntriesOnce)
{
    // French is chosen so that the notes can be compared with the French text.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    Site& blog = site(u"Blog"_s, u"https://Blog.example/"_s);
    blog.wpUsername = u"admin"_s;
    Site& sansMotDePasse = site(u"Sans"_s, u"https://sans.example/"_s);
    sansMotDePasse.wpUsername = u"admin"_s;
    site(u"Sans utilisateur"_s, u"https://nobody.example/"_s);
    ASSERT_TRUE(context().save().ok());
    // The keyring account is "wp.pass." followed by the host as written in the site URL, capital B
    // included, which the import must find.
    ASSERT_TRUE(keyring.save(u"wp.pass.Blog.example"_s, "abcd efgh").ok());
    ASSERT_TRUE(keyring.save(u"wp.pass.nobody.example"_s, "jamais").ok());

    Vault::importInitial(context());

    const QList<Credential*> entrees = context().fetch<Credential>();
    // Exactly one entry: the site without a password and the site without a user name are both
    // skipped.
    ASSERT_EQ(entrees.size(), 1);
    const Credential& entree = *entrees.first();
    EXPECT_EQ(entree.label, u"WordPress — Blog"_s);
    EXPECT_EQ(entree.kindRaw, qint64(CredentialKind::siteAccess));
    EXPECT_EQ(entree.site, &blog);
    EXPECT_EQ(entree.username, u"admin"_s);
    // hostText keeps the host's case from the URL ("Blog.example"); the path and slash are
    // dropped.
    EXPECT_EQ(entree.hostText, u"Blog.example"_s);
    EXPECT_EQ(entree.notes, u"Importé automatiquement — mot de passe d'application utilisé pour la publication."_s);
    EXPECT_EQ(Vault::password(entree), u"abcd efgh"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(drapeau("vaultWpImportDone"));

    // A password stored later is never imported by it.
    ASSERT_TRUE(keyring.save(u"wp.pass.sans.example"_s, "tard").ok());
    // The flag vaultWpImportDone is already set, so the password saved for "sans" stays
    // unimported.
    Vault::importInitial(context());
    EXPECT_EQ(context().fetch<Credential>().size(), 1);
}

TEST_F(DepotTest, WordPressImportWritesItsNotesInTheInterfaceLanguage)
{
    const std::pair<QString, QString> langues[] = {
        {u"fr"_s, u"Importé automatiquement — mot de passe d'application utilisé pour la publication."_s},
        {u"en"_s, u"Imported automatically — application password used for publishing."_s},
        {u"es"_s, u"Importado automáticamente — contraseña de aplicación usada para publicar."_s},
        {u"de"_s, u"Automatisch importiert — für die Veröffentlichung genutztes Anwendungspasswort."_s},
    };
    for (const auto& [langue, notes] : langues) {
        SCOPED_TRACE(langue.toStdString());
        // A new store per language, because the import runs only once per store and fixture.
        base = fakes::openMemoryStore();
        AppSettings::shared().setLanguageChoice(langue);
        site(u"Blog"_s, u"https://blog.example/"_s).wpUsername = u"admin"_s;
        ASSERT_TRUE(keyring.save(u"wp.pass.blog.example"_s, "abcd").ok());
        Vault::importInitial(context());
        ASSERT_EQ(context().fetch<Credential>().size(), 1);
        EXPECT_EQ(context().fetch<Credential>().first()->notes, notes);
        TearDown();
        SetUp();
    }
}

namespace
{
// Image-key seeding case: the key already in the keyring (nullopt when absent), the AI entries
// with their passwords, and the expected key afterwards.
struct CleImagesCase
{
    const char* name;
    std::optional<QByteArray> cleAvant;
    QList<std::pair<QString, QString>> entrees; // label, password
    std::optional<QString> cleApres;
};

// Entries match by the provider name in their label, in any case. The fourth case shows that the
// first matching entry wins even with an empty password, so the later "k2" is never used.
const CleImagesCase cleImagesCases[] = {
    {"from the entry's password, trimmed", std::nullopt, {{u"Clé DeepInfra"_s, u" k1\n"_s}}, u"k1"_s},
    {"a usable key stays", QByteArray("existante"), {{u"deepinfra"_s, u"k1"_s}}, u"existante"_s},
    {"a blank key is replaced", QByteArray(" \n"), {{u"deepinfra"_s, u"k1"_s}}, u"k1"_s},
    {"the first matching entry decides, even without password",
     std::nullopt,
     {{u"Autre"_s, u"x"_s}, {u"DeepInfra images"_s, QString()}, {u"deepinfra bis"_s, u"k2"_s}},
     std::nullopt},
    {"no matching entry", std::nullopt, {{u"Images"_s, u"k3"_s}}, std::nullopt},
};
} // namespace

TEST_F(DepotTest, ImageKeyIsSeededFromTheVaultWhileMissing)
{
    for (const CleImagesCase& c : cleImagesCases) {
        SCOPED_TRACE(c.name);
        base = fakes::openMemoryStore();
        // Only a case with cleAvant starts with a key in the keyring, so a usable key, a blank key
        // and no key are all tested.
        if (c.cleAvant) {
            ASSERT_TRUE(keyring.save(Illustration::apiKeyAccount(), *c.cleAvant).ok());
        }
        for (const auto& [label, motDePasse] : c.entrees) {
            Vault::setPassword(motDePasse, fiche(CredentialKind::ai, label));
        }
        ASSERT_TRUE(context().save().ok());

        // Runs after the save, so the hasChanges check below shows the seeding writes to the
        // keyring and leaves the store unchanged.
        Vault::amorcerCleImages(context());

        EXPECT_EQ(secret(Illustration::apiKeyAccount()), c.cleApres);
        EXPECT_FALSE(context().hasChanges());
        TearDown();
        SetUp();
    }
}
