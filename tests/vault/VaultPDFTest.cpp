/*
 * Tests the vault's PDF listing: pagination by estimated block height, the building of blocks from
 * credentials, the localized export stamp, the removal of document information, and the final
 * file. Pure functions are tested directly: paginer on synthetic blocks, entrees on credentials in
 * an in-memory store with a memory keychain, and sansInformations on a hand-written PDF. File
 * tests run generer to completion, write the bytes to a temporary directory, then read them back
 * with poppler's pdfinfo and pdftotext, so the checks concern what an outside reader sees. Labels
 * are compared in French unless a test switches the interface language.
 */
#include "vault/pdf/VaultPDF.h"

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
using Lignes = QList<std::pair<QString, QString>>;

// Builds a block with the given number of label/value lines; only the line count matters to the
// height estimate.
VaultPDF::Entree blocDeLignes(int lignes)
{
    VaultPDF::Entree e;
    for (int i = 0; i < lignes; ++i) {
        e.lignes.append({u"l"_s, QString::number(i)});
    }
    return e;
}

// Turns lines-per-block into blocks-per-page by running VaultPDF::paginer, so a case can state its
// expected layout as plain counts.
QList<int> taillesDesPages(const QList<int>& lignesParBloc)
{
    QList<VaultPDF::Entree> blocs;
    for (const int n : lignesParBloc) {
        blocs.append(blocDeLignes(n));
    }
    QList<int> tailles;
    for (const VaultPDF::Page& page : VaultPDF::paginer(blocs)) {
        tailles.append(int(page.size()));
    }
    return tailles;
}
} // namespace

// The heights in these cases fit 42 points per block plus 15 per line: 3 lines give 87, 20 give
// 342 and 22 give 372.
TEST(VaultPDF, PaginationFillsPagesByTheEstimatedHeightOfEachBlock)
{
    struct Case
    {
        const char* what;
        QList<int> lignes;
        QList<int> pages;
    };
    // First case traced: from the 56-point start, eight 87-point blocks reach 752 within 770, and
    // a ninth would reach 839. Twenty blocks therefore split 8, 8, 4. A 60-line block is 942
    // points, taller than a page, and gets a page of its own.
    const Case cases[] = {
        {"20 blocks of 87 points", QList<int>(20, 3), {8, 8, 4}},
        // 56 + 342 + 372 = 770 exactly: the second block stays; the third starts page 2.
        {"a block ending exactly at 770", {20, 22, 0}, {2, 1}},
        {"one point of room short", {20, 22}, {2}},
        {"a first block taller than a page stands alone", {60, 1}, {1, 1}},
        {"a later block taller than a page starts its own", {1, 60, 1}, {1, 1, 1}},
        {"nothing at all: one empty page", {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(taillesDesPages(c.lignes), c.pages);
    }
}

namespace
{
// Fixture holding an in-memory store and a memory keychain for credentials, with French chosen
// before each test.
class VaultPDFTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    Credential* entree(CredentialKind kind, const QString& label, Site* site = nullptr)
    {
        return m_context.insert(std::make_unique<Credential>(kind, label, site));
    }

    // Stores a raw kind number that may match no CredentialKind, to test how unknown stored kinds
    // are ordered and drawn.
    Credential* entreeBrute(qint64 kindRaw, const QString& label)
    {
        Credential* c = entree(CredentialKind::other, label);
        c->kindRaw = kindRaw;
        return c;
    }

    // Collects block titles in output order so that a whole sort order can be compared in one
    // assertion.
    static QStringList titres(const QList<VaultPDF::Entree>& blocs)
    {
        QStringList t;
        for (const VaultPDF::Entree& e : blocs) {
            t.append(e.titre);
        }
        return t;
    }

    // Member order matters: m_guard takes m_keychain's address, and m_context is bound to
    // m_store's main context, so both must be declared after what they use.
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
};
} // namespace

// The expected order traced: siteAccess first, then google, other, affiliation, and raw 42 last.
// "Alpha" and "alpha" are equal once lower-cased and keep their given order, ahead of "beta".
TEST_F(VaultPDFTest, EntriesComeByStoredKindNumberThenLowerCasedLabelKeepingTheGivenOrderOfEquals)
{
    const QList<Credential*> donnees{
        entree(CredentialKind::affiliation, u"Affil"_s),
        entreeBrute(42, u"Inconnu"_s),
        entree(CredentialKind::other, u"Zèbre"_s),
        entree(CredentialKind::siteAccess, u"beta"_s),
        entree(CredentialKind::siteAccess, u"Alpha"_s),
        entree(CredentialKind::siteAccess, u"alpha"_s),
        entree(CredentialKind::google, u"G"_s),
    };
    const QList<VaultPDF::Entree> blocs = VaultPDF::entrees(donnees);
    EXPECT_EQ(titres(blocs),
              (QStringList{u"Alpha"_s, u"alpha"_s, u"beta"_s, u"G"_s, u"Zèbre"_s, u"Affil"_s, u"Inconnu"_s}));
    // A stored kind that no longer exists is listed last and drawn as other.
    const VaultPDF::Entree& inconnu = blocs.last();
    EXPECT_EQ(inconnu.kind, CredentialKind::other);
    EXPECT_EQ(inconnu.icone, credentialKind::symbol(CredentialKind::other));
    EXPECT_EQ(inconnu.couleur, credentialKind::tint(CredentialKind::other));
    EXPECT_TRUE(inconnu.lignes.isEmpty());
    // The first block is "Alpha", the fifth credential given, so the id links a block back to its
    // credential's uid.
    EXPECT_EQ(blocs.first().id, donnees.at(4)->uid);
    EXPECT_EQ(blocs.first().couleur, credentialKind::tint(CredentialKind::siteAccess));
}

TEST_F(VaultPDFTest, EachKindGetsItsLinesInListingOrderWithBothSecretsInClear)
{
    // A linked site whose URL has mixed case and a path; the "Site lié" line shows its name and
    // host as written, without the path.
    auto* site = m_context.insert(std::make_unique<Site>(u"Mon site"_s,
                                                         u"https://Shop.Example.com/admin"_s,
                                                         QString(),
                                                         QString(),
                                                         QString(),
                                                         0,
                                                         200,
                                                         nullptr));
    struct Case
    {
        const char* what;
        std::function<Credential*()> faire;
        QString icone;
        Lignes lignes;
    };
    // Each case builds one credential and lists the exact lines expected. Empty fields give no
    // line, except the site access type, which reads "Administrateur" when nothing is set.
    const Case cases[] = {
        {"a site access with only its label",
         [&] { return entree(CredentialKind::siteAccess, u"Vide"_s); },
         u"person.badge.key.fill"_s,
         {{u"Type d'accès"_s, u"Administrateur"_s}}},
        {"a social entry",
         [&] {
             Credential* c = entree(CredentialKind::social, u"Insta"_s);
             c->socialRaw = 1;
             return c;
         },
         u"bubble.left.and.bubble.right.fill"_s,
         {{u"Réseau"_s, u"Instagram"_s}}},
        {"a database without accounts",
         [&] {
             Credential* c = entree(CredentialKind::database, u"DB"_s);
             c->databaseName = u"wp_main"_s;
             return c;
         },
         u"cylinder.split.1x2.fill"_s,
         {{u"Base"_s, u"wp_main"_s}, {u"Comptes ayant accès"_s, u"Aucun compte recensé"_s}}},
        {"a database with accounts",
         [&] {
             Credential* c = entree(CredentialKind::database, u"DB"_s);
             // Account names are trimmed, blank lines dropped and repeats removed ignoring case,
             // keeping the first spelling: this gives "alice, bob".
             c->dbUsers = u"alice\n bob \nALICE\n"_s;
             return c;
         },
         u"cylinder.split.1x2.fill"_s,
         {{u"Comptes ayant accès"_s, u"alice, bob"_s}}},
        {"a database account",
         [&] {
             Credential* c = entree(CredentialKind::database, u"Compte"_s);
             c->dbTypeRaw = 1;
             c->username = u"wpuser"_s;
             return c;
         },
         u"cylinder.split.1x2.fill"_s,
         {{u"Identifiant"_s, u"wpuser"_s}}},
        {"a linked site, whatever the kind",
         [&] { return entree(CredentialKind::other, u"Lié"_s, site); },
         u"lock.fill"_s,
         {{u"Site lié"_s, u"Mon site — Shop.Example.com"_s}}},
        {"a Google API key",
         [&] {
             Credential* c = entree(CredentialKind::google, u"Maps"_s);
             c->googleTypeRaw = 1;
             c->publicKey = u"AIza"_s;
             return c;
         },
         u"key.horizontal.fill"_s,
         {{u"Clé publique / ID client"_s, u"AIza"_s}}},
        {"a Google OAuth web client",
         [&] {
             Credential* c = entree(CredentialKind::google, u"OAuth"_s);
             c->googleTypeRaw = 0;
             c->oauthTypeRaw = 1;
             c->googleProject = u"projet-42"_s;
             c->redirectURIs = u"https://a/cb\nhttps://b/cb"_s;
             return c;
         },
         u"person.badge.key.fill"_s,
         {{u"Type d'application"_s, u"Application Web"_s},
          {u"Projet Google (identifiant)"_s, u"projet-42"_s},
          {u"URI de redirection autorisés"_s, u"https://a/cb\nhttps://b/cb"_s}}},
        {"an OAuth client of a type stored by a newer version",
         [&] {
             Credential* c = entree(CredentialKind::google, u"OAuth"_s);
             // An OAuth type number outside the known ones is shown as "Non précisé" rather than
             // dropped.
             c->oauthTypeRaw = 9;
             return c;
         },
         u"person.badge.key.fill"_s,
         {{u"Type d'application"_s, u"Non précisé"_s}}},
        {"an affiliation",
         [&] {
             Credential* c = entree(CredentialKind::affiliation, u"Aff"_s);
             c->publicKey = u"TRK-1"_s;
             c->partner = u"Boutique"_s;
             c->hostText = u"partenaire.example"_s;
             return c;
         },
         u"percent"_s,
         {{u"Code de suivi"_s, u"TRK-1"_s},
          {u"Affiliation pour"_s, u"Boutique"_s},
          {u"Site d'affiliation"_s, u"partenaire.example"_s}}},
        {"an AI key",
         [&] {
             Credential* c = entree(CredentialKind::ai, u"Claude"_s);
             c->aiProviderRaw = 2;
             return c;
         },
         u"asterisk"_s,
         {{u"Fournisseur"_s, u"Anthropic (Claude)"_s}}},
        {"a server with both secrets; port 0 gives no line",
         [&] {
             // The password and private key are both printed in clear. With port left at 0, no
             // "Port" line appears.
             Credential* c = entree(CredentialKind::other, u"SSH"_s);
             c->username = u"root"_s;
             c->hostText = u"srv.example"_s;
             c->notes = u"note"_s;
             Vault::setPassword(u"p@ss wörd"_s, *c);
             Vault::setPrivateKey(u"-----BEGIN-----\nabc\n-----END-----"_s, *c);
             return c;
         },
         u"lock.fill"_s,
         {{u"Identifiant"_s, u"root"_s},
          {u"Mot de passe"_s, u"p@ss wörd"_s},
          {u"Clé privée"_s, u"-----BEGIN-----\nabc\n-----END-----"_s},
          {u"Serveur"_s, u"srv.example"_s},
          {u"Notes"_s, u"note"_s}}},
        {"a full site access",
         [&] {
             Credential* c = entree(CredentialKind::siteAccess, u"WP"_s, site);
             c->username = u"admin"_s;
             // A non-zero port gets its own line right after the server.
             c->port = 8443;
             c->hostText = u"h"_s;
             c->accessRoleRaw = 6;
             c->displayName = u"Ad Min"_s;
             c->accountEmail = u"a@b.c"_s;
             c->accountGroups = u"staff"_s;
             c->accountID = u"17"_s;
             return c;
         },
         u"person.badge.key.fill"_s,
         {{u"Identifiant"_s, u"admin"_s},
          {u"Serveur"_s, u"h"_s},
          {u"Port"_s, u"8443"_s},
          {u"Type d'accès"_s, u"Modérateur"_s},
          {u"Nom affiché"_s, u"Ad Min"_s},
          {u"E-mail du compte"_s, u"a@b.c"_s},
          {u"Groupes"_s, u"staff"_s},
          {u"ID sur le site"_s, u"17"_s},
          {u"Site lié"_s, u"Mon site — Shop.Example.com"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c.faire() runs inside the loop, so each credential is created only when its case is
        // checked.
        const QList<VaultPDF::Entree> blocs = VaultPDF::entrees({c.faire()});
        ASSERT_EQ(blocs.size(), 1);
        EXPECT_EQ(blocs.first().icone, c.icone);
        EXPECT_EQ(blocs.first().lignes, c.lignes);
    }
}

// The same credential gives labels in the current language each time entrees runs.
TEST_F(VaultPDFTest, LabelsFollowTheInterfaceLanguageAndAJoinDateIsShownAlone)
{
    Credential* c = entree(CredentialKind::siteAccess, u"Forum"_s);
    c->username = u"me"_s;
    // The late evening time is given so that the "Joined" line can show that only the date is
    // printed, without the time.
    c->joinedAt = QDateTime(QDate(2024, 3, 7), QTime(23, 30), QTimeZone::systemTimeZone());
    AppSettings::shared().setLanguageChoice(u"en"_s);
    EXPECT_EQ(
        VaultPDF::entrees({c}).first().lignes,
        (Lignes{{u"Username"_s, u"me"_s}, {u"Access type"_s, u"Administrator"_s}, {u"Joined"_s, u"Mar 7, 2024"_s}}));
    AppSettings::shared().setLanguageChoice(u"de"_s);
    EXPECT_EQ(VaultPDF::entrees({c}).first().lignes.first().first, u"Benutzername"_s);
}

// The export stamp puts the long date first in each language's own form, then a short time:
// 24-hour in French, and one that contains "2:05" in English.
TEST(VaultPDFStamp, LongDateAndShortTimeInTheLanguage)
{
    const QDateTime moment(QDate(2026, 12, 16), QTime(14, 5), QTimeZone::systemTimeZone());
    const QString fr = exportStamp(moment, Language::fr);
    EXPECT_TRUE(fr.startsWith(u"16 décembre 2026"_s)) << fr.toStdString();
    EXPECT_TRUE(fr.endsWith(u"14:05"_s)) << fr.toStdString();
    const QString en = exportStamp(moment, Language::en);
    EXPECT_TRUE(en.startsWith(u"December 16, 2026"_s)) << en.toStdString();
    EXPECT_TRUE(en.contains(u"2:05"_s)) << en.toStdString();
    EXPECT_TRUE(exportStamp(moment, Language::de).startsWith(u"16. Dezember 2026"_s));
}

namespace
{
// What an independent reader (poppler's command-line tools) finds in the file.
QString popplerTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Waits up to 60 seconds. A timeout or non-zero exit records a failure and returns an empty
    // string, so the caller's contains checks fail as well.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Adds the writing of a generated PDF to a temporary file and per-page text extraction.
class VaultPDFFileTest : public VaultPDFTest
{
protected:
    QString ecrire(const QList<Credential*>& credentials)
    {
        // Blocks on the generer coroutine. A nullopt result is recorded as a failure, and an empty
        // file is then written so that the poppler checks report it too.
        const std::optional<QByteArray> pdf = QCoro::waitFor(VaultPDF::generer(credentials));
        EXPECT_TRUE(pdf.has_value());
        const QString chemin = m_dir.filePath(u"listing.pdf"_s);
        QFile file(chemin);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf.value_or(QByteArray()));
        // When this variable names a folder, a copy named after the current test is kept there.
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS"); // pages for a person to look at
        if (!dossier.isEmpty()) {
            const QString nom = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
            // QFile::copy does not overwrite an existing file, so the previous copy is removed
            // first.
            QFile::remove(QDir(dossier).filePath(nom + u".pdf"_s));
            EXPECT_TRUE(QFile::copy(chemin, QDir(dossier).filePath(nom + u".pdf"_s)));
        }
        return chemin;
    }

    static QString texteDePage(const QString& chemin, int page)
    {
        // -f and -l limit extraction to one page, -layout keeps the visual line layout, and "-"
        // writes the text to standard output.
        return popplerTool(
            u"pdftotext"_s,
            {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, chemin, u"-"_s});
    }

    QTemporaryDir m_dir;
};
} // namespace

// With no credentials, one page is still produced, carrying the title and footer.
TEST_F(VaultPDFFileTest, AnEmptyVaultGivesOneA4PageWithTheTitleAndNoDocumentInformation)
{
    const QString chemin = ecrire({});
    const QString info = popplerTool(u"pdfinfo"_s, {chemin});
    EXPECT_TRUE(info.contains(QRegularExpression(u"^Pages:\\s+1$"_s, QRegularExpression::MultilineOption)));
    // 595 x 842 points is the A4 size in PDF units.
    EXPECT_TRUE(info.contains(u"595 x 842 pts"_s)) << info.toStdString();
    // None of the document information fields may appear, and neither may an XMP metadata stream.
    for (const QString& champ : {u"Title"_s,
                                 u"Subject"_s,
                                 u"Keywords"_s,
                                 u"Author"_s,
                                 u"Creator"_s,
                                 u"Producer"_s,
                                 u"CreationDate"_s,
                                 u"ModDate"_s}) {
        EXPECT_FALSE(info.contains(QRegularExpression(u"^"_s + champ + u":"_s, QRegularExpression::MultilineOption)))
            << info.toStdString();
    }
    EXPECT_TRUE(info.contains(QRegularExpression(u"^Metadata Stream:\\s+no$"_s, QRegularExpression::MultilineOption)));
    const QString texte = texteDePage(chemin, 1);
    EXPECT_TRUE(texte.contains(u"Coffre des accès — Varnetholm"_s)) << texte.toStdString();
    EXPECT_TRUE(texte.contains(u"Page 1 / 1"_s)) << texte.toStdString();
}

// Twenty one-line blocks paginate 8, 8, 4, as in the pagination test, which gives three pages.
TEST_F(VaultPDFFileTest, TwentyEntriesMakeThreePagesTitledOnTheFirstOnlyWithSecretsInClear)
{
    QList<Credential*> donnees;
    for (int i = 0; i < 20; ++i) {
        Credential* c = entree(CredentialKind::other, u"Entrée %1"_s.arg(i, 2, 10, QLatin1Char('0')));
        c->username = u"user%1"_s.arg(i);
        c->hostText = u"host%1.example"_s.arg(i);
        Vault::setPassword(u"secret-%1"_s.arg(i), *c);
        donnees.append(c);
    }
    const QString chemin = ecrire(donnees);
    EXPECT_TRUE(popplerTool(u"pdfinfo"_s, {chemin})
                    .contains(QRegularExpression(u"^Pages:\\s+3$"_s, QRegularExpression::MultilineOption)));
    // Indexes of the first entry expected on pages 1 to 3, following the 8, 8, 4 split.
    const int premieres[] = {0, 8, 16};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString texte = texteDePage(chemin, page);
        EXPECT_TRUE(texte.contains(u"Page %1 / 3"_s.arg(page))) << texte.toStdString();
        // The title is printed on page 1 only; the "Page n / 3" footer is on every page.
        EXPECT_EQ(texte.contains(u"Coffre des accès — Varnetholm"_s), page == 1);
        const int i = premieres[page - 1];
        EXPECT_TRUE(texte.contains(u"Entrée %1"_s.arg(i, 2, 10, QLatin1Char('0'))));
        EXPECT_TRUE(texte.contains(u"secret-%1"_s.arg(i)));
        EXPECT_TRUE(texte.contains(u"Mot de passe"_s));
    }
}

// The height estimate counts the multi-line notes and the long key as one line each, so it can be
// far below the drawn height.
TEST_F(VaultPDFFileTest, BlocksTallerThanTheEstimateStayWhollyOnTheSheet)
{
    // 60 lines of notes and a key wrapping over some 40 lines count as two lines for the estimate, so the
    // next entry shares the page; the page is drawn smaller rather than losing its end.
    Credential* c = entree(CredentialKind::other, u"Serveur"_s);
    QStringList notes;
    for (int i = 0; i < 60; ++i) {
        notes.append(u"ligne-%1"_s.arg(i));
    }
    c->notes = notes.join(u'\n');
    // 3000 characters wrap over many lines. The "-FIN" suffix shows that the key's end was drawn
    // on the page.
    Vault::setPrivateKey(QString(3000, u'K') + u"-FIN"_s, *c);
    const QString chemin = ecrire({c, entree(CredentialKind::other, u"Suivante"_s)});
    EXPECT_TRUE(popplerTool(u"pdfinfo"_s, {chemin})
                    .contains(QRegularExpression(u"^Pages:\\s+1$"_s, QRegularExpression::MultilineOption)));
    // The reader keeps only what lies on the page: every line, the key's end, the next entry and the footer.
    const QString texte = texteDePage(chemin, 1);
    for (const QString& attendu : {u"ligne-0"_s, u"ligne-59"_s, u"-FIN"_s, u"Suivante"_s, u"Page 1 / 1"_s}) {
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString();
    }
}

// Works on a small hand-written PDF whose trailer points /Info at object 1 and /Root at object 11.
TEST(VaultPDFInformation, TheDictionaryIsEmptiedInPlaceAndNoLongerReferenced)
{
    const QByteArray avant = "%PDF-1.4\n1 0 obj\n<<\n/Producer (Qt)\n/CreationDate (D:2026)\n>>\nendobj\n"
                             "11 0 obj\n<<\n/Type /Catalog\n>>\nendobj\ntrailer\n<<\n/Size 12\n/Info 1 0 R\n"
                             "/Root 11 0 R\n>>\nstartxref\n9\n%%EOF\n";
    const QByteArray apres = VaultPDF::sansInformations(avant);
    // Blanking in place rather than deleting keeps every byte offset, so startxref and the
    // cross-reference entries still point at the right objects.
    EXPECT_EQ(apres.size(), avant.size()); // the cross-reference offsets stay right
    EXPECT_FALSE(apres.contains("Producer"));
    EXPECT_FALSE(apres.contains("CreationDate"));
    // The trailer no longer refers to an information dictionary, while the catalog and its /Root
    // reference survive.
    EXPECT_FALSE(apres.contains("/Info"));
    EXPECT_TRUE(apres.contains("/Type /Catalog"));
    EXPECT_TRUE(apres.contains("/Root 11 0 R"));
}
