/*
 * Tests the import of credential entries from a JSON file dropped in the fixture's folder. deposer
 * writes the file and Vault::importerFiches reads it. The import creates or updates Credential
 * records, saves the context, writes a text report and deletes the input; rapport reads that
 * report back. The report holds one line per entry in file order, with any warnings just before
 * it, followed by a summary of created, updated and total counts. Table-driven tests generate one
 * entry per row and label it by its row number, so each result can be looked up after the import.
 */
#include "DepotFixture.h"
#include "vault/Vault.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// Input file name the import looks for; it must be gone once the import has run.
const QString fiches = u"import-fiches.json"_s;
// Report file the import writes; each test compares its whole text or its ending.
const QString fichesRapport = u"import-fiches-rapport.txt"_s;

QByteArray enJson(const QJsonArray& tableau)
{
    return QJsonDocument(tableau).toJson(QJsonDocument::Compact);
}

// Returns the record with exactly that label at zero-based position rang in fetch order, or
// nullptr. rang is decremented only on a label match, so with two "Gnew" records, rang 1 skips the
// first and returns the second.
Credential* parLibelle(store::ModelContext& context, const QString& label, qsizetype rang = 0)
{
    for (Credential* fiche : context.fetch<Credential>()) {
        if (fiche->label == label && rang-- == 0) {
            return fiche;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(DepotTest, EntriesImportReportsEachEntryInFileOrder)
{
    // Existing record that the entry with previousLabel "Old name" must find and rename.
    Credential& ancienne = fiche(CredentialKind::siteAccess, u"Old name"_s);
    ASSERT_TRUE(context().save().ok());

    // Six entries: a blank label, a mail kind with host and port, a Google kind with a type, a
    // copy from a source that is not found, a rename, and a date in a format that is not accepted.
    deposer(fiches, R"([{"label":"  "},
        {"kind":"Mail","label":"Boîte contact","username":"contact@ex.test","password":"m1","host":"mail.ex.test","port":993},
        {"kind":"GOOGLE","label":"OAuth client","username":"pub-id","password":"PRIV","googleType":"OAuth"},
        {"label":"Copie","passwordFrom":"contact@ex.test"},
        {"label":"New name","previousLabel":"Old name"},
        {"label":"Bad date","joined":"12/01/2024"}])");
    Vault::importerFiches(context());

    // Warnings precede the entry's own line and never drop the entry. A whitespace-only label is
    // skipped and counted only in the total. So the summary reads 4 created (mail, OAuth, Copie,
    // Bad date), 1 updated (the renamed record), out of 6.
    EXPECT_EQ(rapport(fichesRapport),
              u"IGNORÉE — libellé vide\n"
              "Boîte contact — email\n"
              "OAuth client — google\n"
              "SOURCE INTROUVABLE — Copie\n"
              "Copie — other\n"
              "RENOMMÉE — Old name → New name\n"
              "New name — other\n"
              "DATE ILLISIBLE — Bad date : 12/01/2024\n"
              "Bad date — other\n"
              "4 créée(s), 1 mise(s) à jour, sur 6"_s);
    EXPECT_FALSE(existe(fiches));
    // The import saves by itself, so no change is left pending in the context.
    EXPECT_FALSE(context().hasChanges()) << "the import saves";
    // Five records: the renamed existing one plus the four created.
    ASSERT_EQ(context().fetch<Credential>().size(), 5);

    Credential* boite = parLibelle(context(), u"Boîte contact"_s);
    ASSERT_NE(boite, nullptr);
    // The kind word "Mail" lands on the email kind.
    EXPECT_EQ(boite->kindRaw, qint64(CredentialKind::email));
    EXPECT_EQ(boite->username, u"contact@ex.test"_s);
    EXPECT_EQ(boite->hostText, u"mail.ex.test"_s);
    EXPECT_EQ(boite->port, 993);
    EXPECT_EQ(secret(Vault::comptePassword(*boite)), u"m1"_s);

    Credential* oauth = parLibelle(context(), u"OAuth client"_s);
    ASSERT_NE(oauth, nullptr);
    EXPECT_EQ(oauth->kindRaw, qint64(CredentialKind::google));
    // For a Google entry, username fills publicKey and password goes to the private-key account.
    // The user name and the password account stay empty.
    EXPECT_EQ(oauth->publicKey, u"pub-id"_s);
    EXPECT_EQ(oauth->username, QString()) << "a Google entry's user name is its public key";
    EXPECT_EQ(oauth->googleTypeRaw, qint64(GoogleKeyType::oauth));
    EXPECT_EQ(secret(Vault::compteCle(*oauth)), u"PRIV"_s);
    EXPECT_EQ(secret(Vault::comptePassword(*oauth)), std::nullopt);

    EXPECT_EQ(ancienne.label, u"New name"_s);
    // The entry names no kind, and an absent kind is stored as raw 4 (see the table below),
    // replacing the record's former siteAccess kind.
    EXPECT_EQ(ancienne.kindRaw, 4);
    // An unreadable date is reported but leaves joinedAt empty.
    EXPECT_EQ(parLibelle(context(), u"Bad date"_s)->joinedAt, std::nullopt);
}

namespace
{
// One entry per row, labelled by its row: a word of a mapped member and the raw value stored.
struct Correspondance
{
    // JSON member the word is written under.
    const char16_t* membre;
    // The row tests the value stored when the member is left out.
    const char16_t* mot; // nullptr: the member is absent
    // Pointer to the Credential field the row checks, so one loop can compare fields of different
    // members.
    qint64 Credential::*champ;
    // Raw value expected in that field after the import.
    qint64 brut;
};

// The rows show that case does not matter ("site", "SiteAccess"). A word is not trimmed, so "
// mail" gets the same value as an absent kind. An unaccented spelling often maps like the accented
// one, but "vérification" and "verification" give different values, so an accented word can stand
// on its own.
const Correspondance correspondances[] = {
    {u"kind", u"site", &Credential::kindRaw, 0},
    {u"kind", u"SiteAccess", &Credential::kindRaw, 0},
    {u"kind", u"acces", &Credential::kindRaw, 0},
    {u"kind", u"ACCÈS", &Credential::kindRaw, 0},
    {u"kind", u"google", &Credential::kindRaw, 1},
    {u"kind", u"email", &Credential::kindRaw, 2},
    {u"kind", u"mail", &Credential::kindRaw, 2},
    {u"kind", u"Courriel", &Credential::kindRaw, 2},
    {u"kind", u"database", &Credential::kindRaw, 3},
    {u"kind", u"base", &Credential::kindRaw, 3},
    {u"kind", u"BDD", &Credential::kindRaw, 3},
    {u"kind", u"affiliation", &Credential::kindRaw, 5},
    {u"kind", u"ai", &Credential::kindRaw, 6},
    {u"kind", u"IA", &Credential::kindRaw, 6},
    {u"kind", u"social", &Credential::kindRaw, 7},
    {u"kind", u"reseau", &Credential::kindRaw, 7},
    {u"kind", u"Réseau", &Credential::kindRaw, 7},
    {u"kind", u"maquette", &Credential::kindRaw, 4},
    {u"kind", u"MAQUETTE", &Credential::kindRaw, 4},
    {u"kind", u" mail", &Credential::kindRaw, 4},
    {u"kind", nullptr, &Credential::kindRaw, 4},
    {u"accessRole", u"admin", &Credential::accessRoleRaw, 0},
    {u"accessRole", u"Administrateur", &Credential::accessRoleRaw, 0},
    {u"accessRole", u"administrator", &Credential::accessRoleRaw, 0},
    {u"accessRole", u"editor", &Credential::accessRoleRaw, 1},
    {u"accessRole", u"Éditeur", &Credential::accessRoleRaw, 1},
    {u"accessRole", u"editeur", &Credential::accessRoleRaw, 1},
    {u"accessRole", u"author", &Credential::accessRoleRaw, 2},
    {u"accessRole", u"auteur", &Credential::accessRoleRaw, 2},
    {u"accessRole", u"subscriber", &Credential::accessRoleRaw, 3},
    {u"accessRole", u"abonné", &Credential::accessRoleRaw, 3},
    {u"accessRole", u"abonne", &Credential::accessRoleRaw, 3},
    {u"accessRole", u"membre", &Credential::accessRoleRaw, 3},
    {u"accessRole", u"member", &Credential::accessRoleRaw, 3},
    {u"accessRole", u"owner", &Credential::accessRoleRaw, 4},
    {u"accessRole", u"propriétaire", &Credential::accessRoleRaw, 4},
    {u"accessRole", u"proprietaire", &Credential::accessRoleRaw, 4},
    {u"accessRole", u"moderator", &Credential::accessRoleRaw, 6},
    {u"accessRole", u"modérateur", &Credential::accessRoleRaw, 6},
    {u"accessRole", u"moderateur", &Credential::accessRoleRaw, 6},
    {u"accessRole", u"MODO", &Credential::accessRoleRaw, 6},
    {u"accessRole", u"webmaster", &Credential::accessRoleRaw, 5},
    {u"googleType", u"oauth", &Credential::googleTypeRaw, 0},
    {u"googleType", u"apikey", &Credential::googleTypeRaw, 1},
    {u"googleType", u"API", &Credential::googleTypeRaw, 1},
    {u"googleType", u"cle", &Credential::googleTypeRaw, 1},
    {u"googleType", u"Clé", &Credential::googleTypeRaw, 1},
    {u"googleType", u"siteverification", &Credential::googleTypeRaw, 2},
    {u"googleType", u"verification", &Credential::googleTypeRaw, 2},
    {u"googleType", u"serviceAccount", &Credential::googleTypeRaw, 3},
    {u"googleType", u"service", &Credential::googleTypeRaw, 3},
    {u"googleType", u"analytics", &Credential::googleTypeRaw, 4},
    {u"googleType", u"GA4", &Credential::googleTypeRaw, 4},
    {u"googleType", u"recaptcha", &Credential::googleTypeRaw, 6},
    {u"googleType", u"captcha", &Credential::googleTypeRaw, 6},
    {u"googleType", u"vérification", &Credential::googleTypeRaw, 5},
    {u"aiProvider", u"gemini", &Credential::aiProviderRaw, 0},
    {u"aiProvider", u"Google", &Credential::aiProviderRaw, 0},
    {u"aiProvider", u"openai", &Credential::aiProviderRaw, 1},
    {u"aiProvider", u"ChatGPT", &Credential::aiProviderRaw, 1},
    {u"aiProvider", u"anthropic", &Credential::aiProviderRaw, 2},
    {u"aiProvider", u"claude", &Credential::aiProviderRaw, 2},
    {u"aiProvider", u"mistral", &Credential::aiProviderRaw, 3},
    {u"aiProvider", u"DeepSeek", &Credential::aiProviderRaw, 4},
    {u"aiProvider", u"llama", &Credential::aiProviderRaw, 5},
    {u"social", u"facebook", &Credential::socialRaw, 0},
    {u"social", u"instagram", &Credential::socialRaw, 1},
    {u"social", u"x", &Credential::socialRaw, 2},
    {u"social", u"twitter", &Credential::socialRaw, 2},
    {u"social", u"LinkedIn", &Credential::socialRaw, 3},
    {u"social", u"youtube", &Credential::socialRaw, 4},
    {u"social", u"tiktok", &Credential::socialRaw, 5},
    {u"social", u"bluesky", &Credential::socialRaw, 6},
    {u"social", u"mastodon", &Credential::socialRaw, 7},
    {u"social", u"pinterest", &Credential::socialRaw, 8},
    {u"social", u"threads", &Credential::socialRaw, 9},
    {u"social", u"maquette", &Credential::socialRaw, 10},
    {u"dbType", u"compte", &Credential::dbTypeRaw, 1},
    {u"dbType", u"Identifiant", &Credential::dbTypeRaw, 1},
    {u"dbType", u"USER", &Credential::dbTypeRaw, 1},
    {u"dbType", u"base", &Credential::dbTypeRaw, 0},
    {u"dbType", u"users", &Credential::dbTypeRaw, 0},
};
} // namespace

TEST_F(DepotTest, EntriesImportMapsWordsThroughItsTables)
{
    QJsonArray tableau;
    for (qsizetype rang = 0; rang < qsizetype(std::size(correspondances)); ++rang) {
        const Correspondance& c = correspondances[rang];
        // Each entry is labelled "row-N" so that parLibelle can find its record after the import.
        QJsonObject objet{{u"label"_s, u"row-%1"_s.arg(rang)}};
        // A row with no word leaves the member out of the entry altogether.
        if (c.mot) {
            objet.insert(QString::fromUtf16(c.membre), QString::fromUtf16(c.mot));
        }
        tableau.append(objet);
    }
    deposer(fiches, enJson(tableau));
    Vault::importerFiches(context());

    for (qsizetype rang = 0; rang < qsizetype(std::size(correspondances)); ++rang) {
        const Correspondance& c = correspondances[rang];
        SCOPED_TRACE(QString::fromUtf16(c.membre).toStdString() + " "
                     + (c.mot ? QString::fromUtf16(c.mot).toStdString() : std::string("(absent)")));
        const Credential* lue = parLibelle(context(), u"row-%1"_s.arg(rang));
        ASSERT_NE(lue, nullptr);
        // Reads the row's field through its member pointer and compares it with the expected raw
        // value.
        EXPECT_EQ(lue->*c.champ, c.brut);
    }
}

// Checks the order in which an entry finds an existing record. First comes a record with that
// label linked to the entry's site. Failing that, a record with that label and no site, which then
// gets linked. Without a site in the entry, the first record with that label is taken. The former
// label is tried only when the label itself finds nothing.
TEST_F(DepotTest, EntriesImportFindsRecordsInThreePasses)
{
    // The sites' addresses carry a scheme, a trailing slash and mixed case, while entries name
    // them by bare host in another case, so host matching ignores all three.
    Site& un = site(u"Un"_s, u"https://One.test/"_s);
    Site& deux = site(u"Deux"_s, u"https://two.test/"_s);
    // a1 on site Deux comes before a2 on site Un in fetch order, so the "Acc" entry for ONE.test
    // proves that the site match beats fetch order.
    Credential& a1 = fiche(CredentialKind::siteAccess, u"Acc"_s, &deux);
    Credential& a2 = fiche(CredentialKind::siteAccess, u"Acc"_s, &un);
    Credential& b1 = fiche(CredentialKind::siteAccess, u"Bcc"_s, &un);
    Credential& b2 = fiche(CredentialKind::siteAccess, u"Bcc"_s);
    Credential& c1 = fiche(CredentialKind::siteAccess, u"Ccc"_s, &un);
    Credential& d1 = fiche(CredentialKind::siteAccess, u"Dcc"_s, &deux);
    Credential& d2 = fiche(CredentialKind::siteAccess, u"Dcc"_s);
    Credential& e1 = fiche(CredentialKind::siteAccess, u"Ecc"_s);
    Credential& e2 = fiche(CredentialKind::siteAccess, u"Eold"_s);
    Credential& f1 = fiche(CredentialKind::siteAccess, u"Fcc"_s);
    ASSERT_TRUE(context().save().ok());

    deposer(fiches, R"([{"kind":"site","label":"Acc","site":"ONE.test","notes":"a"},
        {"kind":"site","label":" Bcc\t","site":"two.test","notes":"b"},
        {"kind":"site","label":"Ccc","site":"two.test","notes":"c"},
        {"kind":"site","label":"Dcc","notes":"d"},
        {"kind":"site","label":"Ecc","previousLabel":"Eold","notes":"e"},
        {"kind":"site","label":"fcc","notes":"f"},
        {"kind":"site","label":"Gnew"},{"kind":"site","label":"Gnew"}])");
    Vault::importerFiches(context());

    EXPECT_EQ(a2.notes, u"a"_s) << "the record of that label linked to that site";
    EXPECT_EQ(a1.notes, QString());
    // The entry label " Bcc\t" is trimmed before matching. No Bcc is on two.test, so the siteless
    // b2 is chosen over b1, which is linked to Un.
    EXPECT_EQ(b2.notes, u"b"_s) << "else the record of that label without site";
    EXPECT_EQ(b2.site, &deux) << "which is linked to the site";
    EXPECT_EQ(b1.notes, QString());
    EXPECT_EQ(c1.notes, QString()) << "a record linked to another site is never updated";
    // The only Ccc is linked to another site, so a second Ccc is created and linked to Deux; rang
    // 1 finds it.
    Credential* c2 = parLibelle(context(), u"Ccc"_s, 1);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->notes, u"c"_s);
    EXPECT_EQ(c2->site, &deux);
    EXPECT_EQ(d1.notes, u"d"_s) << "without a site, the first record of that label";
    EXPECT_EQ(d2.notes, QString());
    // The label Ecc finds e1, so previousLabel is never consulted and Eold keeps its name.
    EXPECT_EQ(e1.notes, u"e"_s) << "the former label only when the label itself finds nothing";
    EXPECT_EQ(e2.label, u"Eold"_s);
    EXPECT_EQ(e2.notes, QString());
    EXPECT_EQ(f1.notes, QString()) << "labels compare case-sensitively";
    EXPECT_NE(parLibelle(context(), u"fcc"_s), nullptr);
    // Two identical "Gnew" entries create two records, because a record created during the import
    // is not matched by a later entry.
    EXPECT_NE(parLibelle(context(), u"Gnew"_s, 1), nullptr) << "the second does not see the first";
    // 4 created (Ccc, fcc and Gnew twice) and 4 updated (a2, b2, d1, e1), out of 8.
    EXPECT_TRUE(rapport(fichesRapport).endsWith(u"4 créée(s), 4 mise(s) à jour, sur 8"_s));
}

TEST_F(DepotTest, EntriesImportCopiesPasswordsFromOtherRecordsOnly)
{
    // The site's host is given with a capital letter, while T2 names it in capitals as "TWO.TEST".
    Site& deux = site(u"Deux"_s, u"https://Two.test/"_s);
    // Two records share the label Source: sourceA has no site but a hostText, and sourceB is
    // linked to Deux.
    Credential& sourceA = fiche(CredentialKind::siteAccess, u"Source"_s);
    sourceA.hostText = u"a.test"_s;
    Credential& sourceB = fiche(CredentialKind::siteAccess, u"Source"_s, &deux);
    Credential& parNom = fiche(CredentialKind::email, u"Boîte partagée"_s);
    parNom.username = u"shared@x.test"_s;
    fiche(CredentialKind::other, u"Vide"_s);
    Credential& moi = fiche(CredentialKind::other, u"Moi"_s);
    Credential& garde = fiche(CredentialKind::other, u"Garde"_s);
    ASSERT_TRUE(context().save().ok());
    Vault::setPassword(u"pa"_s, sourceA);
    Vault::setPassword(u"pb"_s, sourceB);
    Vault::setPassword(u"pu"_s, parNom);
    Vault::setPassword(u"mien"_s, moi);
    Vault::setPassword(u"gp"_s, garde);
    Vault::setPrivateKey(u"gk"_s, garde);

    deposer(fiches, R"([{"label":"T1","passwordFrom":"Source"},
        {"label":"T2","passwordFrom":"Source","passwordFromHost":"TWO.TEST"},
        {"label":"T3","passwordFrom":"Source","passwordFromHost":"A.test"},
        {"label":"T4","passwordFrom":"shared@x.test"},
        {"label":"T5","passwordFrom":"Vide"},
        {"label":"T6","passwordFrom":"Source","passwordFromHost":"ailleurs.test"},
        {"label":"Moi","passwordFrom":"Moi"},
        {"label":"Garde","password":"","privateKey":"","passwordFrom":"Source"}])");
    Vault::importerFiches(context());

    // The parenthesis after a source shows its hostText, empty for sourceB and the mail box. A
    // source without a password is still taken and then flagged. Moi cannot be its own source, so
    // it is reported as not found and keeps "mien". Garde carries a password member, so no copy
    // line appears for it. Summary: 6 created (T1–T6), 2 updated (Moi, Garde), out of 8.
    EXPECT_EQ(rapport(fichesRapport),
              u"MOT DE PASSE REPRIS DE — Source (a.test)\nT1 — other\n"
              "MOT DE PASSE REPRIS DE — Source ()\nT2 — other\n"
              "MOT DE PASSE REPRIS DE — Source (a.test)\nT3 — other\n"
              "MOT DE PASSE REPRIS DE — Boîte partagée ()\nT4 — other\n"
              "MOT DE PASSE REPRIS DE — Vide ()\nSOURCE SANS MOT DE PASSE — T5\nT5 — other\n"
              "SOURCE INTROUVABLE — T6\nT6 — other\n"
              "SOURCE INTROUVABLE — Moi\nMoi — other\n"
              "Garde — other\n"
              "6 créée(s), 2 mise(s) à jour, sur 8"_s);
    // Dereferences the lookup directly, so every label passed in must exist after the import.
    const auto motDePasse = [this](const QString& label) {
        return Vault::password(*parLibelle(context(), label));
    };
    EXPECT_EQ(motDePasse(u"T1"_s), u"pa"_s);
    EXPECT_EQ(motDePasse(u"T2"_s), u"pb"_s);
    EXPECT_EQ(motDePasse(u"T3"_s), u"pa"_s);
    EXPECT_EQ(motDePasse(u"T4"_s), u"pu"_s);
    EXPECT_EQ(motDePasse(u"T5"_s), QString());
    EXPECT_EQ(motDePasse(u"T6"_s), QString());
    EXPECT_EQ(motDePasse(u"Moi"_s), u"mien"_s);
    // An empty password and an empty private key in the file leave the stored secrets as they
    // were.
    EXPECT_EQ(Vault::password(garde), u"gp"_s) << "an empty password changes nothing";
    EXPECT_EQ(Vault::privateKey(garde), u"gk"_s) << "nor does an empty private key";
}

// Checks that only members present in an entry change a record. Present members overwrite even
// with empty text or zero, while empty public keys, empty secrets and an empty site change
// nothing.
TEST_F(DepotTest, EntriesImportSetsPresentMembersOnly)
{
    Site& site1 = site(u"Un"_s, u"https://one.test"_s);
    Credential& pleine = fiche(CredentialKind::database, u"Pleine"_s, &site1);
    pleine.username = u"u"_s;
    pleine.notes = u"n"_s;
    pleine.hostText = u"h"_s;
    pleine.port = 5432;
    pleine.databaseName = u"db"_s;
    pleine.dbUsers = u"a\nb"_s;
    pleine.publicKey = u"pk"_s;
    pleine.accessRoleRaw = 4;
    Credential& changee = fiche(CredentialKind::database, u"Changée"_s);
    changee.dbUsers = u"a\nb"_s;
    changee.publicKey = u"pk"_s;
    ASSERT_TRUE(context().save().ok());

    // Pleine names only its kind, its label, an empty publicKey and an empty site, so none of its
    // other fields may change. Changée carries nearly every member, including an unknown member
    // and a null one, which are ignored without failing the file.
    deposer(fiches, R"([{"kind":"base","label":"Pleine","publicKey":"","site":""},
        {"kind":"bdd","label":"Changée","username":"nu","notes":"","host":"nh","loginURL":"https://l","displayName":"D",
         "accountEmail":"e@x","groups":"G","accountID":"42","partner":"P","project":"pr","database":"","port":0,
         "dbUsers":[],"publicKey":"pk2","privateKey":"-----KEY-----\n","site":"ONE.test",
         "joined":"2024-01-12T10:00:00+02:00", "inconnu":"ignoré", "notes2":null}])");
    Vault::importerFiches(context());

    EXPECT_EQ(pleine.username, u"u"_s);
    EXPECT_EQ(pleine.notes, u"n"_s);
    EXPECT_EQ(pleine.hostText, u"h"_s);
    EXPECT_EQ(pleine.port, 5432);
    EXPECT_EQ(pleine.databaseName, u"db"_s);
    EXPECT_EQ(pleine.dbUsers, u"a\nb"_s);
    EXPECT_EQ(pleine.publicKey, u"pk"_s) << "an empty public key changes nothing";
    EXPECT_EQ(pleine.accessRoleRaw, 4);
    EXPECT_EQ(pleine.site, &site1) << "an empty site finds the record and leaves its link alone";
    // Both entries found their records, so nothing was created.
    EXPECT_EQ(context().fetch<Credential>().size(), 2);

    EXPECT_EQ(changee.username, u"nu"_s);
    // A present but empty "notes" clears the field, unlike the empty publicKey above.
    EXPECT_EQ(changee.notes, QString());
    EXPECT_EQ(changee.hostText, u"nh"_s);
    EXPECT_EQ(changee.loginURL, u"https://l"_s);
    EXPECT_EQ(changee.displayName, u"D"_s);
    EXPECT_EQ(changee.accountEmail, u"e@x"_s);
    EXPECT_EQ(changee.accountGroups, u"G"_s);
    EXPECT_EQ(changee.accountID, u"42"_s);
    EXPECT_EQ(changee.partner, u"P"_s);
    EXPECT_EQ(changee.googleProject, u"pr"_s);
    EXPECT_EQ(changee.databaseName, QString());
    EXPECT_EQ(changee.port, 0);
    // An empty dbUsers array stores empty text.
    EXPECT_EQ(changee.dbUsers, QString());
    EXPECT_EQ(changee.publicKey, u"pk2"_s);
    EXPECT_EQ(Vault::privateKey(changee), u"-----KEY-----\n"_s);
    // Changée had no site and the entry names ONE.test. The record is found through the siteless
    // pass and then linked to the site matching that host.
    EXPECT_EQ(changee.site, &site1) << "found without a site, then linked";
    // The +02:00 offset is converted to UTC: 10:00 local becomes 08:00.
    EXPECT_EQ(changee.joinedAt, QDateTime(QDate(2024, 1, 12), QTime(8, 0), QTimeZone::utc()));
}

namespace
{
// One joined text and the date expected in joinedAt; nullopt means the text is rejected and
// reported.
struct DateCase
{
    const char16_t* texte;
    std::optional<QDateTime> lue;
};

// Accepted forms: a full date, read as midnight UTC, and a date-time with an explicit offset or Z,
// converted to UTC. Rejected forms: another order, single-digit fields, a date-time without an
// offset, an impossible day such as February 30, and leading whitespace.
const DateCase dateCases[] = {
    {u"2024-01-12", QDateTime(QDate(2024, 1, 12), QTime(0, 0), QTimeZone::utc())},
    {u"2024-01-12T10:00:00+02:00", QDateTime(QDate(2024, 1, 12), QTime(8, 0), QTimeZone::utc())},
    {u"2024-01-12T10:00:00Z", QDateTime(QDate(2024, 1, 12), QTime(10, 0), QTimeZone::utc())},
    {u"12/01/2024", std::nullopt},
    {u"2024-1-12", std::nullopt},
    {u"2024-01-12T10:00:00", std::nullopt},
    {u"2024-02-30", std::nullopt},
    {u" 2024-01-12", std::nullopt},
};
} // namespace

TEST_F(DepotTest, EntriesImportReadsJoinedDates)
{
    QJsonArray tableau;
    QStringList attendu;
    // Builds the expected report alongside the file: a warning line before each rejected entry,
    // then every entry's own line, because a bad date does not stop the entry from being created.
    for (qsizetype rang = 0; rang < qsizetype(std::size(dateCases)); ++rang) {
        const QString label = u"D%1"_s.arg(rang);
        const QString texte = QString::fromUtf16(dateCases[rang].texte);
        tableau.append(QJsonObject{{u"label"_s, label}, {u"joined"_s, texte}});
        if (!dateCases[rang].lue) {
            attendu.append(u"DATE ILLISIBLE — "_s + label + u" : "_s + texte);
        }
        attendu.append(label + u" — other"_s);
    }
    // Both %1 markers take the same row count (8), since every entry is created and none updated.
    attendu.append(u"%1 créée(s), 0 mise(s) à jour, sur %1"_s.arg(qsizetype(std::size(dateCases))));
    deposer(fiches, enJson(tableau));
    Vault::importerFiches(context());

    EXPECT_EQ(rapport(fichesRapport), attendu.join(u'\n'));
    for (qsizetype rang = 0; rang < qsizetype(std::size(dateCases)); ++rang) {
        SCOPED_TRACE(QString::fromUtf16(dateCases[rang].texte).toStdString());
        EXPECT_EQ(parLibelle(context(), u"D%1"_s.arg(rang))->joinedAt, dateCases[rang].lue);
    }
}

// Checks that any malformed content rejects the whole file. The cases are a port given as a
// string, a dbUsers array holding a non-string, an entry without a label, and truncated JSON. A
// missing label rejects the file, while a whitespace-only label is only skipped. Either way the
// input's bytes are overwritten on disk before the file is deleted.
TEST_F(DepotTest, EntriesFileIsRejectedWholeAndAlwaysOverwrittenThenDeleted)
{
    const QByteArray fichiers[] = {
        R"([{"label":"Bonne","password":"S3CRET-1"},{"label":"Mauvaise","port":"993"}])",
        R"([{"label":"Bonne","password":"S3CRET-1","dbUsers":["a",2]}])",
        R"([{"password":"S3CRET-1"}])",
        R"([{"label":"Bonne","password":"S3CRET-1"})",
    };
    for (const QByteArray& fichier : fichiers) {
        SCOPED_TRACE(fichier.toStdString());
        deposer(fiches, fichier);
        // A hard link gives a second name to the same data, so after the import deletes the
        // input's name, the bytes it leaves behind can still be read.
        const QString temoin = chemin(u"temoin"_s);
        // The link from the previous iteration is removed first, because link() fails when the
        // target name already exists.
        QFile::remove(temoin);
        // POSIX link() returns 0 on success.
        ASSERT_EQ(::link(QFile::encodeName(chemin(fiches)).constData(), QFile::encodeName(temoin).constData()), 0);

        Vault::importerFiches(context());

        const QString lu = rapport(fichesRapport);
        // An error produces a one-line report that begins with "erreur : " and never echoes the
        // file's content.
        EXPECT_TRUE(lu.startsWith(u"erreur : "_s)) << lu.toStdString();
        EXPECT_FALSE(lu.contains(u'\n'));
        EXPECT_FALSE(lu.contains(u"S3CRET"_s)) << "an error never quotes the file";
        // The rejection is all or nothing: even the valid first entry of the first file creates no
        // record.
        EXPECT_TRUE(context().fetch<Credential>().isEmpty());
        EXPECT_FALSE(existe(fiches));
        QFile reste(temoin);
        ASSERT_TRUE(reste.open(QIODevice::ReadOnly));
        const QByteArray octets = reste.readAll();
        // The same size means the bytes were overwritten in place rather than truncated.
        EXPECT_EQ(octets.size(), fichier.size());
        EXPECT_FALSE(octets.contains("S3CRET")) << "the clear text is gone from the disk";
    }

    // A file that is imported is disposed of the same way.
    const QByteArray bon = R"([{"label":"Bonne","password":"S3CRET-1"}])";
    deposer(fiches, bon);
    const QString temoin = chemin(u"temoin"_s);
    QFile::remove(temoin);
    ASSERT_EQ(::link(QFile::encodeName(chemin(fiches)).constData(), QFile::encodeName(temoin).constData()), 0);
    Vault::importerFiches(context());
    // A well-formed file is imported and then overwritten and deleted in the same way.
    EXPECT_EQ(rapport(fichesRapport), u"Bonne — other\n1 créée(s), 0 mise(s) à jour, sur 1"_s);
    EXPECT_FALSE(existe(fiches));
    QFile reste(temoin);
    ASSERT_TRUE(reste.open(QIODevice::ReadOnly));
    EXPECT_FALSE(reste.readAll().contains("S3CRET"));
}

// Checks that an empty array still saves, reports and deletes.
TEST_F(DepotTest, AnEmptyEntriesFileStillSavesReportsAndGoes)
{
    // Inserted without saving, so the context has a pending change that the import must save.
    fiche(CredentialKind::other, u"En attente"_s);
    deposer(fiches, "[]");
    Vault::importerFiches(context());
    // An empty array still writes the summary, all zeros, saves the pending record and deletes the
    // input.
    EXPECT_EQ(rapport(fichesRapport), u"0 créée(s), 0 mise(s) à jour, sur 0"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(existe(fiches));
}
