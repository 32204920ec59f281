/*
 * Drives Vault's two drop-in imports through the DepotTest fixture. reimporterTrousseau reads a
 * JSON array of account/value objects and recreates each one in the keyring. importerSites reads a
 * JSON array of sites and updates or creates Site and SiteGroup records, then saves the context.
 * Each test drops a file with deposer, runs the import and checks the report read back with
 * rapport, the keyring or store contents, and that the input file is gone. A file with one bad
 * object is refused whole: nothing is written, and the report is a single "erreur : " line.
 */
#include "DepotFixture.h"
#include "vault/Vault.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The names the fixture helpers take for the keychain input and its report, then for the sites
// input and its report.
const QString trousseau = u"reimport-trousseau.json"_s;
const QString trousseauRapport = u"reimport-rapport.txt"_s;
const QString sites = u"import-sites.json"_s;
const QString sitesRapport = u"import-sites-rapport.txt"_s;

// One keychain case: the raw bytes dropped, the report expected, and the exact set of accounts the
// keyring must then hold.
struct TrousseauCase
{
    const char* name;
    QByteArray fichier;
    QString rapport; // exact; a value ending in "…" is a prefix of the only line
    // The keyring's account count is compared with this list's size, so an empty list means
    // nothing at all was written.
    QList<std::pair<QString, QString>> items;
};

// The report counts items read over items recreated. Three objects naming one account twice give
// 3/3 but leave two accounts, the later value replacing the earlier. An object without a value,
// other key names, a value that is not a string, broken JSON or a top-level object stops the file,
// and even the valid items before the bad one are not written.
const TrousseauCase trousseauCases[] = {
    {"two items of one account, the second wins",
     R"([{"account":"deepinfra.apikey","value":"k-1"},{"account":"vault.X.pass","value":"p1"},
         {"account":"vault.X.pass","value":"p2"}])",
     u"3/3 items recréés par l'app"_s,
     {{u"deepinfra.apikey"_s, u"k-1"_s}, {u"vault.X.pass"_s, u"p2"_s}}},
    {"an empty array", "[]", u"0/0 items recréés par l'app"_s, {}},
    {"a value with accents and a line feed",
     R"([{"account":"wp.pass.été.fr","value":"mot de passe\nà deux lignes"}])",
     u"1/1 items recréés par l'app"_s,
     {{u"wp.pass.été.fr"_s, u"mot de passe\nà deux lignes"_s}}},
    {"an empty value",
     R"([{"account":"vide","value":""}])",
     u"1/1 items recréés par l'app"_s,
     {{u"vide"_s, QString()}}},
    {"an object without value", R"([{"account":"x"}])", u"erreur : …"_s, {}},
    {"the full backup's record shape", R"([{"compte":"a","donnees":"eA=="}])", u"erreur : …"_s, {}},
    {"a value of another type stops the whole file",
     R"([{"account":"a","value":"S3CRET-A"},{"account":"b","value":42}])",
     u"erreur : …"_s,
     {}},
    {"broken JSON", R"([{"account":"a","value":"S3CRET-A")", u"erreur : …"_s, {}},
    {"an object at the top", R"({"account":"a","value":"S3CRET-A"})", u"erreur : …"_s, {}},
};
} // namespace

// All cases run in one test; the fixture is reset by hand between them, so each case starts with
// an empty keyring and folder.
TEST_F(DepotTest, KeychainReimportRecreatesItemsReportsAndDisposesOfTheFile)
{
    for (const TrousseauCase& c : trousseauCases) {
        SCOPED_TRACE(c.name);
        deposer(trousseau, c.fichier);
        Vault::reimporterTrousseau();

        const QString lu = rapport(trousseauRapport);
        // A trailing ellipsis fixes only the words before it. The rest is the error text, which
        // must stay on one line and never echo a value from the file.
        if (c.rapport.endsWith(u'…')) {
            EXPECT_TRUE(lu.startsWith(c.rapport.chopped(1))) << lu.toStdString();
            EXPECT_FALSE(lu.contains(u'\n')) << lu.toStdString();
            EXPECT_FALSE(lu.contains(u"S3CRET"_s)) << "an error never quotes the file: " << lu.toStdString();
        } else {
            EXPECT_EQ(lu, c.rapport);
        }
        // Lists every account in the keyring, so a stray item left by the import makes the size
        // check fail.
        const Result<QStringList> comptes = keyring.tousLesComptes();
        ASSERT_TRUE(comptes.ok());
        EXPECT_EQ(comptes->size(), c.items.size());
        for (const auto& [compte, valeur] : c.items) {
            EXPECT_EQ(secret(compte), valeur) << compte.toStdString();
        }
        // The input is removed whether the import worked or failed.
        EXPECT_FALSE(existe(trousseau));
        // gtest only calls TearDown and SetUp around the whole test; without this pair the next
        // case would see this case's keyring items and report.
        TearDown();
        SetUp();
    }
}

// A hard link keeps the file's bytes in view after the import removes the drop-in name. The bytes
// must be overwritten in place at the same length with no plaintext left, while the keyring still
// gets the value that was read first.
TEST_F(DepotTest, KeychainFileIsOverwrittenInPlaceBeforeItsDeletion)
{
    const QByteArray contenu = R"([{"account":"a","value":"tout en clair"}])";
    deposer(trousseau, contenu);
    // A second name of the same file keeps its bytes visible after the drop-in name is gone.
    const QString temoin = chemin(u"temoin"_s);
    // ASSERT on the 0 that ::link returns, as without the second name there would be nothing to
    // inspect.
    ASSERT_EQ(::link(QFile::encodeName(chemin(trousseau)).constData(), QFile::encodeName(temoin).constData()), 0);

    Vault::reimporterTrousseau();

    EXPECT_FALSE(existe(trousseau));
    QFile reste(temoin);
    ASSERT_TRUE(reste.open(QIODevice::ReadOnly));
    const QByteArray octets = reste.readAll();
    // Same size but other bytes: the import wrote over the contents rather than truncating the
    // file or unlinking it untouched.
    EXPECT_EQ(octets.size(), contenu.size());
    EXPECT_NE(octets, contenu);
    EXPECT_FALSE(octets.contains("en clair"));
    EXPECT_EQ(secret(u"a"_s), u"tout en clair"_s);
}

// With no input files neither import writes a report, creates a site or leaves changes pending.
TEST_F(DepotTest, WithoutDropInFilesNothingHappens)
{
    Vault::reimporterTrousseau();
    Vault::importerSites(context());
    EXPECT_FALSE(existe(trousseauRapport));
    EXPECT_FALSE(existe(sitesRapport));
    EXPECT_TRUE(context().fetch<Site>().isEmpty());
    EXPECT_FALSE(context().hasChanges());
}

// The stored site is found by host without regard to case and updated in place; the other sites
// are created. Group names are trimmed, so " Perso " finds the Perso group the first line just
// made. A new group takes the order after the existing ones and a set colour, and sites new to a
// group are numbered in file order. A URL with no scheme still imports, with no group, expected
// code 200 and monitoring on.
TEST_F(DepotTest, SitesImportUpdatesByHostCreatesTheRestAndOrdersThemInTheirGroups)
{
    SiteGroup& clients = groupe(u"Clients"_s, 0);
    Site& exemple = site(u"Example"_s, u"https://Example.com/"_s, &clients, 0);
    // Saving first means only the import's own save can leave hasChanges false afterwards.
    ASSERT_TRUE(context().save().ok());

    deposer(sites, R"([{"name":"Ex","url":"https://EXAMPLE.com/new","group":"Perso"},
                       {"name":"New","url":"https://new.test","group":" Perso "},
                       {"name":"Bare","url":"Intranet"}])");
    Vault::importerSites(context());

    // One line per site in file order, "name — host" with the host as written, then the tally: 2
    // created and 1 updated, out of 3.
    EXPECT_EQ(rapport(sitesRapport),
              u"Ex — EXAMPLE.com\nNew — new.test\nBare — Intranet\n2 créé(s), 1 mis à jour, sur 3"_s);
    EXPECT_FALSE(existe(sites));
    EXPECT_FALSE(context().hasChanges()) << "the import saves";

    const QList<SiteGroup*> groupes = context().fetch<SiteGroup>();
    ASSERT_EQ(groupes.size(), 2);
    // Perso is second: it gets order 1, after Clients at 0.
    SiteGroup* perso = groupes.at(1);
    EXPECT_EQ(perso->name, u"Perso"_s);
    EXPECT_EQ(perso->order, 1);
    EXPECT_EQ(perso->colorHex, u"4da3ff"_s);

    const QList<Site*> tous = context().fetch<Site>();
    ASSERT_EQ(tous.size(), 3);
    // The same object as before, updated rather than replaced.
    EXPECT_EQ(tous.at(0), &exemple);
    EXPECT_EQ(exemple.name, u"Ex"_s);
    EXPECT_EQ(exemple.urlString, u"https://EXAMPLE.com/new"_s);
    EXPECT_EQ(exemple.group, perso);
    // Moved into the new, empty group it takes order 0 there, and New follows at 1.
    EXPECT_EQ(exemple.order, 0);
    EXPECT_EQ(tous.at(1)->name, u"New"_s);
    EXPECT_EQ(tous.at(1)->group, perso);
    EXPECT_EQ(tous.at(1)->order, 1);
    EXPECT_EQ(tous.at(2)->name, u"Bare"_s);
    EXPECT_EQ(tous.at(2)->group, nullptr);
    EXPECT_EQ(tous.at(2)->expectedCode, 200);
    EXPECT_TRUE(tous.at(2)->isMonitored);
}

// An optional key that is present overwrites, an empty string included: A loses its admin URL and
// notes. An absent key keeps the stored value: B keeps its admin URL and technology. B is found by
// host despite the other case, scheme and path, and takes the new name and URL.
TEST_F(DepotTest, SitesImportSetsOptionalTextsOnlyWhenPresent)
{
    Site& a = site(u"A"_s, u"https://a.test"_s);
    a.adminURLString = u"https://a.test/admin"_s;
    a.technology = u"WordPress"_s;
    a.notes = u"ancienne note"_s;
    Site& b = site(u"B"_s, u"https://b.test"_s);
    b.adminURLString = u"https://b.test/admin"_s;
    b.technology = u"Flarum"_s;
    ASSERT_TRUE(context().save().ok());

    deposer(sites, R"([{"name":"A","url":"https://a.test","adminURL":"","technology":"Moodle","notes":""},
                       {"name":"B2","url":"http://B.TEST/autre"}])");
    Vault::importerSites(context());

    EXPECT_EQ(rapport(sitesRapport), u"A — a.test\nB2 — B.TEST\n0 créé(s), 2 mis à jour, sur 2"_s);
    EXPECT_EQ(a.adminURLString, QString());
    EXPECT_EQ(a.technology, u"Moodle"_s);
    EXPECT_EQ(a.notes, QString());
    EXPECT_EQ(b.name, u"B2"_s);
    EXPECT_EQ(b.urlString, u"http://B.TEST/autre"_s);
    EXPECT_EQ(b.adminURLString, u"https://b.test/admin"_s);
    EXPECT_EQ(b.technology, u"Flarum"_s);
}

// Groups are found by exact, case-sensitive name: "clients" makes one new group that the next site
// reuses, and a whitespace-only name means no group. The new group takes order 4, one above the
// highest, 3. A site moved into Perso goes after its highest order, 4, so gets 5; a site already
// in the named group keeps its order.
TEST_F(DepotTest, SitesImportFindsGroupsByExactNameAndPutsAMovedSiteLast)
{
    SiteGroup& clients = groupe(u"Clients"_s, 3);
    SiteGroup& perso = groupe(u"Perso"_s, 0);
    site(u"P1"_s, u"https://p1.test"_s, &perso, 4);
    Site& deplace = site(u"C1"_s, u"https://c1.test"_s, &clients, 0);
    Site& reste = site(u"C2"_s, u"https://c2.test"_s, &clients, 7);
    ASSERT_TRUE(context().save().ok());

    deposer(sites, R"([{"name":"C1","url":"https://c1.test","group":"Perso"},
                       {"name":"C2","url":"https://c2.test","group":"Clients"},
                       {"name":"N","url":"https://n.test","group":"clients"},
                       {"name":"M","url":"https://m.test","group":"clients"},
                       {"name":"Z","url":"https://z.test","group":" \t "}])");
    Vault::importerSites(context());

    EXPECT_EQ(deplace.group, &perso);
    EXPECT_EQ(deplace.order, 5) << "after the group's last site";
    EXPECT_EQ(reste.group, &clients);
    EXPECT_EQ(reste.order, 7) << "already in the group: keeps its place";
    const QList<SiteGroup*> groupes = context().fetch<SiteGroup>();
    // The two groups made here plus the new "clients", which comes third.
    ASSERT_EQ(groupes.size(), 3) << "a name differing in case makes one new group, found again by the next site";
    EXPECT_EQ(groupes.at(2)->name, u"clients"_s);
    EXPECT_EQ(groupes.at(2)->order, 4);
    const QList<Site*> tous = context().fetch<Site>();
    ASSERT_EQ(tous.size(), 6);
    // N and M, the fourth and fifth sites, are numbered 0 and 1 in the new group.
    EXPECT_EQ(tous.at(3)->group, groupes.at(2));
    EXPECT_EQ(tous.at(3)->order, 0);
    EXPECT_EQ(tous.at(4)->group, groupes.at(2));
    EXPECT_EQ(tous.at(4)->order, 1);
    EXPECT_EQ(tous.at(5)->group, nullptr) << "a blank group name is no group";
}

TEST_F(DepotTest, SitesImportRejectsAWholeFileWithOneBadObject)
{
    // Each file holds one bad part: a site with no url, a numeric group, or text that is not JSON.
    // The valid first site is not saved either.
    for (const QByteArray& fichier : {QByteArray(R"([{"name":"Ok","url":"https://ok.test"},{"name":"Sans url"}])"),
                                      QByteArray(R"([{"name":"Ok","url":"https://ok.test","group":7}])"),
                                      QByteArray("pas du JSON")}) {
        SCOPED_TRACE(fichier.toStdString());
        deposer(sites, fichier);
        Vault::importerSites(context());
        const QString lu = rapport(sitesRapport);
        EXPECT_TRUE(lu.startsWith(u"erreur : "_s)) << lu.toStdString();
        EXPECT_FALSE(lu.contains(u'\n'));
        // No reset runs between these files, so the store must still be empty after each of them.
        EXPECT_TRUE(context().fetch<Site>().isEmpty());
        EXPECT_FALSE(existe(sites));
    }
}

// An empty array still saves: the site added without a save beforehand is stored, and the report
// is only the tally line.
TEST_F(DepotTest, AnEmptySitesFileStillSavesReportsAndGoes)
{
    site(u"En attente"_s, u"https://attente.test"_s);
    deposer(sites, "[]");
    Vault::importerSites(context());
    EXPECT_EQ(rapport(sitesRapport), u"0 créé(s), 0 mis à jour, sur 0"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(existe(sites));
}

// A symbolic link under the drop-in name is read through, and the report counts its one item. Only
// the link is removed: the file it points to keeps its bytes unchanged, so the in-place overwrite
// does not reach it.
TEST_F(DepotTest, ASymbolicLinkDroppedAsInputIsRemovedWithoutTouchingItsTarget)
{
    QTemporaryDir ailleurs;
    const QString cible = ailleurs.filePath(u"secrets.json"_s);
    const QByteArray contenu = R"([{"account":"lien","value":"v"}])";
    {
        QFile fichier(cible);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }
    ASSERT_TRUE(QFile::link(cible, chemin(trousseau)));

    Vault::reimporterTrousseau();

    EXPECT_EQ(rapport(trousseauRapport), u"1/1 items recréés par l'app"_s);
    EXPECT_FALSE(QFileInfo(chemin(trousseau)).isSymLink());
    QFile fichier(cible);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), contenu);
}
