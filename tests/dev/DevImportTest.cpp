/*
 * Exercises the start-up step that reads import-chantiers.json from the app folder, merges its
 * entries into the development domains and sites, writes a report with one line per event and
 * deletes the input once the save has gone through. Each case puts records in the store through
 * the fixture's context and saves them with enregistrer. It then drops the input file through
 * importer and checks the report text, whether the input is still there, and the rows read back
 * with SQL. Cases that loop over variants call TearDown and SetUp between variants, so each
 * variant starts from an empty store and an empty app folder.
 */
#include "dev/DevImport.h"

#include "ChantiersFixture.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace
{
// Input and report names inside the app folder; decode errors are expected to name the input file
// exactly as spelled here.
const QString importEntree = u"import-chantiers.json"_s;
const QString importRapport = u"import-chantiers-rapport.txt"_s;
// A fixed past instant given to sites made by site(), so any move of the change date by the import
// compares unequal to it.
const QDateTime importJadis(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

// Rows come back in primary-key order, which is the order the expected lists follow; the columns
// are domain, name, address and ordre.
const QString sitesSql = u"SELECT ZDOMAINE, ZNOM, ZURL, ZORDRE FROM ZDEVSITE ORDER BY Z_PK"_s;
const QString domainesSql = u"SELECT ZNOM, ZORDRE, ZHEBERGEURNOM FROM ZDEVDOMAINE ORDER BY Z_PK"_s;
} // namespace

class DevImportTest : public ChantiersTest
{
protected:
    // Inserts a domain into the context without saving it; its row reaches the file only after
    // enregistrer or after the import's own save.
    DevDomaine& domaine(const QString& nom, qint64 ordre, const QString& hebergeur = {})
    {
        DevDomaine* fait = context().insert(std::make_unique<DevDomaine>(nom, QString(), ordre));
        fait->hebergeurNom = hebergeur;
        return *fait;
    }

    // Earlier sites start in progress, so their ZETATRAW reads 1 in the expected rows, and they
    // carry importJadis as change date so that any move by the import is visible.
    DevSite& site(const QString& domaine, const QString& nom, const QString& url, qint64 ordre)
    {
        DevSite* fait =
            context().insert(std::make_unique<DevSite>(nom, url, domaine, EtatChantier::enCours, QString(), ordre));
        fait->majLe = importJadis;
        return *fait;
    }

    void enregistrer()
    {
        ASSERT_TRUE(context().save().ok());
    }

    // The input is written before the step runs because the step reads whatever file is in the app
    // folder at that moment.
    void importer(const QByteArray& fichier)
    {
        deposer(importEntree, fichier);
        etape(StartupStep::importerChantiers);
    }
};

// With no input file the step must neither rewrite the report nor touch the context.
TEST_F(DevImportTest, WithoutAFileNothingHappensAndAnEarlierReportStays)
{
    deposer(importRapport, "rapport d'hier");
    etape(StartupStep::importerChantiers);
    EXPECT_EQ(lire(importRapport), u"rapport d'hier"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(lignes(sitesSql).isEmpty());
    EXPECT_TRUE(lignes(domainesSql).isEmpty());
}

TEST_F(DevImportTest, AnEmptyArraySavesOnceAndCountsNothing)
{
    // A change left pending by an earlier step shows that the import's one save ran.
    domaine(u"en-attente.test"_s, 3);
    // Every emission of the context's changed signal is counted; the import is expected to emit it
    // exactly once.
    int sauvegardes = 0;
    QObject::connect(&context(), &store::ModelContext::changed, &context(), [&sauvegardes] { ++sauvegardes; });

    importer("[]");

    // An empty array is valid input: the report still holds the totals line, and the input is
    // deleted.
    EXPECT_EQ(lire(importRapport), u"0 créé(s), 0 mis à jour, sur 0"_s);
    EXPECT_FALSE(existe(importEntree));
    EXPECT_EQ(sauvegardes, 1);
    // The test never saved this domain itself, so its row shows that the import's save also wrote
    // the change left pending.
    EXPECT_EQ(lignes(domainesSql), QStringList{u"en-attente.test|3|"_s});
    EXPECT_TRUE(lignes(sitesSql).isEmpty());
}

TEST_F(DevImportTest, AFileThatDoesNotDecodeIsReportedWhereItIsWrongAndDeleted)
{
    // Each case pairs a malformed input with a fragment of the location that the report must give.
    struct Cas
    {
        const char* name;
        QByteArray fichier;
        QString ou; // where the report says the file is wrong
    };
    const Cas cas[] = {
        {"an object at the top", R"({"domaine":"a.test","nom":"A","url":""})", u"array"_s},
        {"an element without url",
         R"([{"domaine":"a.test","nom":"A","url":""},{"domaine":"a.test","nom":"B"}])",
         u"[1].url"_s},
        {"a null url", R"([{"domaine":"a.test","nom":"A","url":null}])", u"[0].url"_s},
        {"a name that is a number", R"([{"domaine":"a.test","nom":3,"url":""}])", u"[0].nom"_s},
        {"a view state that is a number",
         R"([{"domaine":"a.test","nom":"A","url":"","vues":{"x":1}}])",
         u"[0].vues.x"_s},
        {"a view state at null", R"([{"domaine":"a.test","nom":"A","url":"","vues":{"x":null}}])", u"[0].vues.x"_s},
        {"views in an array", R"([{"domaine":"a.test","nom":"A","url":"","vues":["x"]}])", u"[0].vues"_s},
        {"a state that is a boolean", R"([{"domaine":"a.test","nom":"A","url":"","etat":true}])", u"[0].etat"_s},
        {"an element that is a string", R"(["a.test"])", u"[0]"_s},
        {"broken JSON", R"([{"domaine":"a.test",)", u"at byte"_s},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.name);
        importer(c.fichier);

        // The error report is a single line starting with the file name, and nothing from a partly
        // read file may reach the context or the store.
        const QString rapport = lire(importRapport);
        EXPECT_TRUE(rapport.startsWith(u"erreur : import-chantiers.json : "_s)) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(c.ou)) << rapport.toStdString();
        EXPECT_FALSE(rapport.contains(u'\n')) << rapport.toStdString();
        EXPECT_FALSE(existe(importEntree));
        EXPECT_FALSE(context().hasChanges());
        EXPECT_TRUE(lignes(sitesSql).isEmpty());
        EXPECT_TRUE(lignes(domainesSql).isEmpty());
        // Resets the store and the app folder so the next case starts from nothing; the fixture's
        // own TearDown still runs once more after the loop.
        TearDown();
        SetUp();
    }
}

TEST_F(DevImportTest, ImportCreatesTheDomainAndTheSiteAndReportsEachEntry)
{
    importer(R"([{"domaine":"  Exemple.TEST ","nom":"Blog","url":"https://blog.exemple.test","etat":"En cours",
                  "hebergeur":"HostA","vues":{"tablette":"en cours","Montre":"fait"}},
                 {"domaine":" ","nom":"x","url":""}])");

    // Report order: the domain creation, the unknown view key Montre, the entry's own line with
    // the trimmed and lower-cased domain, the blank-domain entry that is skipped, then the totals,
    // where the skipped entry still counts in "sur 2".
    EXPECT_EQ(lire(importRapport),
              u"domaine créé : exemple.test\n"
              u"VUE OU ÉTAT INCONNU — Blog : Montre = fait\n"
              u"exemple.test — Blog\n"
              u"IGNORÉ — domaine ou nom vide\n"
              u"1 créé(s), 0 mis à jour, sur 2"_s);
    EXPECT_FALSE(existe(importEntree));
    // The entry's host lands on the domain record, which gets ordre 0 as the first domain; the
    // site's overall and tablette states read 1, and every other column keeps its default.
    EXPECT_EQ(lignes(domainesSql), QStringList{u"exemple.test|0|HostA"_s});
    EXPECT_EQ(lignes(u"SELECT ZDOMAINE, ZNOM, ZURL, ZETATRAW, ZETATTABLETTERAW, ZETATTABLETTEPORTRAITRAW, ZORDRE, "
                     u"ZNOTES, ZFOURNISSEURNOM FROM ZDEVSITE"_s),
              QStringList{u"exemple.test|Blog|https://blog.exemple.test|1|1|0|0||"_s});
}

TEST_F(DevImportTest, OptionalKeysAtNullCountAsAbsent)
{
    // Notes, provider and host are set beforehand so the test can show that keys present but null
    // leave them alone.
    DevSite& existant = site(u"a.test"_s, u"A"_s, u"https://a.test"_s, 0);
    existant.notes = u"à garder"_s;
    existant.fournisseurNom = u"P"_s;
    domaine(u"a.test"_s, 0, u"H"_s);
    enregistrer();

    importer(R"([{"domaine":"a.test","nom":"A","url":"https://a.test","etat":null,"hebergeur":null,
                  "fournisseur":null,"notes":null,"vues":null}])");

    EXPECT_EQ(lire(importRapport), u"a.test — A\n0 créé(s), 1 mis à jour, sur 1"_s);
    EXPECT_EQ(lignes(u"SELECT ZETATRAW, ZNOTES, ZFOURNISSEURNOM FROM ZDEVSITE"_s), QStringList{u"1|à garder|P"_s});
    EXPECT_EQ(lignes(domainesSql), QStringList{u"a.test|0|H"_s});
    // Nothing was written, so the change date stays at importJadis even though the entry counts as
    // updated.
    EXPECT_EQ(existant.majLe, importJadis);
}

// The domain page and its gauge find a domain's sites by its exact name: a new site goes under the name of
// the record that was found, while the report keeps the normalised form.
TEST_F(DevImportTest, ANewSiteGoesUnderTheNameOfTheDomainRecordFound)
{
    // The stored domain keeps its mixed case; the imported name differs only by case and
    // surrounding whitespace.
    domaine(u"MonSite.fr"_s, 4);
    site(u"MonSite.fr"_s, u"Vitrine"_s, u"https://monsite.fr"_s, 2);
    enregistrer();

    importer(R"([{"domaine":"\tMONSITE.FR ","nom":"Boutique","url":"https://boutique.monsite.fr"}])");

    EXPECT_EQ(lire(importRapport), u"monsite.fr — Boutique\n1 créé(s), 0 mis à jour, sur 1"_s);
    EXPECT_EQ(lignes(domainesSql), QStringList{u"MonSite.fr|4|"_s});
    // Boutique gets ordre 3, one past Vitrine's 2 in the same domain, and the domain's own row is
    // unchanged.
    EXPECT_EQ(lignes(sitesSql),
              (QStringList{u"MonSite.fr|Vitrine|https://monsite.fr|2"_s,
                           u"MonSite.fr|Boutique|https://boutique.monsite.fr|3"_s}));
}

TEST_F(DevImportTest, EntriesMatchTheSitesFromBeforeTheRunByAddressOrByName)
{
    // Each case imports one entry against the same two saved sites and gives the expected totals
    // line and the site rows afterwards.
    struct Cas
    {
        const char* name;
        QByteArray entree;
        QString compte;
        QStringList sites;
    };
    // Address and name matches are both exact and both look only inside the entry's domain, so the
    // last case creates autre.test with its site at ordre 0.
    const Cas cas[] = {
        {"same name, new address: the address is replaced",
         R"({"domaine":"exemple.test","nom":"Blog","url":"https://nouveau.exemple.test"})",
         u"0 créé(s), 1 mis à jour, sur 1"_s,
         {u"exemple.test|Blog|https://nouveau.exemple.test|0"_s, u"exemple.test|Sans adresse||1"_s}},
        {"same name, empty address: the address is emptied",
         R"({"domaine":"Exemple.test","nom":"Blog","url":""})",
         u"0 créé(s), 1 mis à jour, sur 1"_s,
         {u"exemple.test|Blog||0"_s, u"exemple.test|Sans adresse||1"_s}},
        {"same address, new name: the site is renamed",
         R"({"domaine":"exemple.test","nom":"Journal","url":"https://blog.exemple.test"})",
         u"0 créé(s), 1 mis à jour, sur 1"_s,
         {u"exemple.test|Journal|https://blog.exemple.test|0"_s, u"exemple.test|Sans adresse||1"_s}},
        {"an empty address matches no empty address",
         R"({"domaine":"exemple.test","nom":"Autre","url":""})",
         u"1 créé(s), 0 mis à jour, sur 1"_s,
         {u"exemple.test|Blog|https://blog.exemple.test|0"_s,
          u"exemple.test|Sans adresse||1"_s,
          u"exemple.test|Autre||2"_s}},
        {"names and addresses match exactly, case included",
         R"({"domaine":"exemple.test","nom":"blog","url":"https://BLOG.exemple.test"})",
         u"1 créé(s), 0 mis à jour, sur 1"_s,
         {u"exemple.test|Blog|https://blog.exemple.test|0"_s,
          u"exemple.test|Sans adresse||1"_s,
          u"exemple.test|blog|https://BLOG.exemple.test|2"_s}},
        {"the same name in another domain is another site",
         R"({"domaine":"autre.test","nom":"Blog","url":"https://blog.exemple.test"})",
         u"1 créé(s), 0 mis à jour, sur 1"_s,
         {u"exemple.test|Blog|https://blog.exemple.test|0"_s,
          u"exemple.test|Sans adresse||1"_s,
          u"autre.test|Blog|https://blog.exemple.test|0"_s}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.name);
        // The same starting state is rebuilt for each case after the reset at the end of the loop.
        domaine(u"exemple.test"_s, 0);
        site(u"exemple.test"_s, u"Blog"_s, u"https://blog.exemple.test"_s, 0);
        site(u"exemple.test"_s, u"Sans adresse"_s, QString(), 1);
        enregistrer();

        importer("[" + c.entree + "]");

        // Only the totals line is compared, since a created domain adds an extra report line in
        // some cases.
        EXPECT_TRUE(lire(importRapport).endsWith(c.compte)) << lire(importRapport).toStdString();
        EXPECT_EQ(lignes(sitesSql), c.sites);
        TearDown();
        SetUp();
    }
}

TEST_F(DevImportTest, NewSitesAndDomainsAreNumberedAfterThoseBeforeThemAndThoseOfTheRun)
{
    // Earlier domains end at ordre 7, and a.test's sites end at ordre 2.
    domaine(u"a.test"_s, 0);
    domaine(u"b.test"_s, 7);
    for (qint64 ordre : {0, 1, 2}) {
        site(u"a.test"_s, u"A%1"_s.arg(ordre + 1), QString(), ordre);
    }
    enregistrer();

    // The two z.test entries are identical, yet both are created because matching only looks at
    // sites from before the run; z.test itself is created once.
    importer(R"([{"domaine":"x.test","nom":"X","url":""},
                 {"domaine":"y.test","nom":"Y","url":""},
                 {"domaine":"a.test","nom":"A4","url":""},
                 {"domaine":"a.test","nom":"A5","url":""},
                 {"domaine":"z.test","nom":"Double","url":"https://z.test"},
                 {"domaine":"z.test","nom":"Double","url":"https://z.test"}])");

    EXPECT_TRUE(lire(importRapport).endsWith(u"\n6 créé(s), 0 mis à jour, sur 6"_s))
        << lire(importRapport).toStdString();
    // New domains continue from the highest earlier ordre: 7 gives x.test 8, y.test 9 and z.test
    // 10.
    EXPECT_EQ(lignes(domainesSql),
              (QStringList{u"a.test|0|"_s, u"b.test|7|"_s, u"x.test|8|"_s, u"y.test|9|"_s, u"z.test|10|"_s}));
    // Sites made by the run are the rows past the three earlier ones. A4 expects 5: a.test's
    // earlier sites end at 2, so it starts at 3, and two entries came before it. X, in a new
    // domain with nothing before it, expects 0, Y expects 1, and the two Double sites expect 4 and
    // 5.
    EXPECT_EQ(lignes(u"SELECT ZNOM, ZORDRE FROM ZDEVSITE WHERE Z_PK > 3 ORDER BY Z_PK"_s),
              (QStringList{u"X|0"_s, u"Y|1"_s, u"A4|5"_s, u"A5|6"_s, u"Double|4"_s, u"Double|5"_s}));
}

TEST_F(DevImportTest, AnEmptyHostKeepsTheDomainsWhileEmptyProviderAndNotesClearTheSites)
{
    domaine(u"a.test"_s, 0, u"HostA"_s);
    domaine(u"b.test"_s, 1, u"Ancien"_s);
    DevSite& s = site(u"a.test"_s, u"S"_s, QString(), 0);
    s.fournisseurNom = u"P"_s;
    s.notes = u"N"_s;
    enregistrer();

    // Empty strings act differently by field: an empty host leaves a.test's HostA, while an empty
    // provider and empty notes clear the site's values; on b.test a non-empty host replaces
    // Ancien.
    importer(R"([{"domaine":"a.test","nom":"S","url":"","hebergeur":"","fournisseur":"","notes":""},
                 {"domaine":"b.test","nom":"T","url":"","hebergeur":"HostB","fournisseur":"Q","notes":"à voir"}])");

    EXPECT_EQ(lignes(domainesSql), (QStringList{u"a.test|0|HostA"_s, u"b.test|1|HostB"_s}));
    EXPECT_EQ(lignes(u"SELECT ZNOM, ZFOURNISSEURNOM, ZNOTES FROM ZDEVSITE ORDER BY Z_PK"_s),
              (QStringList{u"S||"_s, u"T|Q|à voir"_s}));
}

TEST_F(DevImportTest, StateAndDeviceWordsAreLowerCasedAndComparedCanonicallyButNeverTrimmed)
{
    // DevImport::etat is called directly. The expected values treat case, hyphens or a missing
    // space between words, and a decomposed accent the same as the plain precomposed word. A
    // leading, trailing or non-breaking space makes the word unknown.
    const std::pair<QString, std::optional<EtatChantier>> etats[] = {
        {u"Terminé"_s, EtatChantier::termine},
        {u"Termine\u0301"_s, EtatChantier::termine}, // decomposed
        {u"TERMINÉ"_s, EtatChantier::termine},
        {u"VALIDE\u0301"_s, EtatChantier::termine},
        {u"valide"_s, EtatChantier::termine},
        {u"A-FAIRE"_s, EtatChantier::aFaire},
        {u"À Faire"_s, EtatChantier::aFaire},
        {u"afaire"_s, EtatChantier::aFaire},
        {u"En-Cours"_s, EtatChantier::enCours},
        {u"EnCours"_s, EtatChantier::enCours},
        {u" en cours"_s, std::nullopt},
        {u"en cours "_s, std::nullopt},
        {u"en\u00a0cours"_s, std::nullopt},
        {u"fait"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [mot, attendu] : etats) {
        SCOPED_TRACE(mot.toStdString());
        EXPECT_EQ(DevImport::etat(mot), attendu);
    }
    // Device words in either naming are accepted in any case, but the accented téléphone and a
    // trailing space are not.
    const std::pair<QString, std::optional<AppareilSuivi>> vues[] = {
        {u"iPadPaysage"_s, AppareilSuivi::tablette},
        {u"TABLETTE"_s, AppareilSuivi::tablette},
        {u"tablette "_s, std::nullopt},
        {u"iPhonePortrait"_s, AppareilSuivi::telephone},
        {u"Telephone"_s, AppareilSuivi::telephone},
        {u"téléphone"_s, std::nullopt},
        {u"iphonepaysage"_s, AppareilSuivi::telephonePaysage},
        {u"IPADPORTRAIT"_s, AppareilSuivi::tablettePortrait},
        {u"Ordinateur"_s, AppareilSuivi::ordinateur},
        {u"montre"_s, std::nullopt},
    };
    for (const auto& [mot, attendu] : vues) {
        SCOPED_TRACE(mot.toStdString());
        EXPECT_EQ(DevImport::vue(mot), attendu);
    }
}

TEST_F(DevImportTest, KnownStatesMoveTheChangeDateAndUnknownOnesChangeNothing)
{
    struct Cas
    {
        const char* name;
        QByteArray champs;
        QString lignesEnPlus; // report lines before the entry's own line
        QString etats;        // ZETATRAW, ZETATTELEPHONERAW, ZETATTABLETTERAW, ZETATORDINATEURRAW
        bool dateDeplacee;
    };
    // The site starts at 1 overall and 0 on each device. In the views case, telephone becomes 1
    // and tablette becomes 2, while A-Faire keeps ordinateur at 0. The key with a trailing space
    // is reported as written, hence two spaces before the equals sign. An unrecognised overall
    // state adds no report line and leaves ZETATRAW at 1.
    const Cas cas[] = {
        {"a precomposed overall state", R"("etat":"Terminé")", {}, u"2|0|0|0"_s, true},
        {"a decomposed overall state", "\"etat\":\"Termine\xcc\x81\"", {}, u"2|0|0|0"_s, true},
        {"a capital overall state", R"("etat":"TERMINÉ")", {}, u"2|0|0|0"_s, true},
        {"an overall state with a leading space", R"("etat":" en cours")", {}, u"1|0|0|0"_s, false},
        {"views, one with a trailing space",
         R"("vues":{"iPadPaysage":"validé","tablette ":"fait","Ordinateur":"A-Faire","telephone":"EN COURS"})",
         u"VUE OU ÉTAT INCONNU — S : tablette  = fait\n"_s,
         u"1|1|2|0"_s,
         true},
        {"an unknown view state",
         R"("vues":{"ordinateur":"presque"})",
         u"VUE OU ÉTAT INCONNU — S : ordinateur = presque\n"_s,
         u"1|0|0|0"_s,
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.name);
        domaine(u"a.test"_s, 0);
        site(u"a.test"_s, u"S"_s, QString(), 0);
        enregistrer();
        // ZMAJLE is read after the save so the comparison uses the stored change date, which only
        // a recognised state is expected to move.
        const QStringList avant = lignes(u"SELECT ZMAJLE FROM ZDEVSITE"_s);

        importer(R"([{"domaine":"a.test","nom":"S","url":"",)" + c.champs + "}]");

        EXPECT_EQ(lire(importRapport), c.lignesEnPlus + u"a.test — S\n0 créé(s), 1 mis à jour, sur 1"_s);
        EXPECT_EQ(lignes(u"SELECT ZETATRAW, ZETATTELEPHONERAW, ZETATTABLETTERAW, ZETATORDINATEURRAW FROM ZDEVSITE"_s),
                  QStringList{c.etats});
        EXPECT_EQ(lignes(u"SELECT ZMAJLE FROM ZDEVSITE"_s) != avant, c.dateDeplacee);
        TearDown();
        SetUp();
    }
}

// A refused save must not cost the only copy of the input: the file stays, and the next run matches the
// sites this one made instead of making them twice.
TEST_F(DevImportTest, ARefusedSaveKeepsTheFileAndSaysSo)
{
    // The trigger rejects inserts into ZDEVSITE only, yet no domain row appears either: the whole
    // save is refused.
    refuserLesSites();
    const QByteArray fichier = R"([{"domaine":"exemple.test","nom":"Blog","url":"https://blog.exemple.test"}])";
    importer(fichier);

    // The report keeps the run's lines and totals and adds the error as its last line.
    EXPECT_EQ(lire(importRapport),
              u"domaine créé : exemple.test\nexemple.test — Blog\n1 créé(s), 0 mis à jour, sur 1\n"
              u"erreur : enregistrement refusé"_s);
    EXPECT_TRUE(existe(importEntree));
    EXPECT_TRUE(lignes(sitesSql).isEmpty());
    EXPECT_TRUE(lignes(domainesSql).isEmpty());

    accepterLesSites();
    // The input is still in place, so running the step again without importer reads the same file.
    etape(StartupStep::importerChantiers);

    // This time the site counts as updated and no domain is created: the records left from the
    // refused run are matched instead of duplicated.
    EXPECT_EQ(lire(importRapport), u"exemple.test — Blog\n0 créé(s), 1 mis à jour, sur 1"_s);
    EXPECT_FALSE(existe(importEntree));
    EXPECT_EQ(lignes(sitesSql), QStringList{u"exemple.test|Blog|https://blog.exemple.test|0"_s});
    EXPECT_EQ(lignes(domainesSql), QStringList{u"exemple.test|0|"_s});
}
