/*
 * Tests the startup step restaurerChantiers and the starter list it draws from. The step acts only
 * when the marker file is present. With an empty checklist it writes the DevSeed sites and their
 * domains, writes a one-line report and removes the marker; with sites already stored it writes
 * only the report. The fixture's helpers drop files (deposer), read them back (lire, existe), run
 * one startup step (etape) and query the store, each row given as its columns joined by '|'. An
 * import dropped with the marker is applied to the restored list, and a refused save keeps the
 * marker.
 */
#include "ChantiersFixture.h"
#include "dev/DevDomaine.h"
#include "dev/DevSeed.h"
#include "dev/DevSite.h"
#include "platform/text/web/Url.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace
{
// The marker that asks for the restore; the step ignores its content.
const QString canalMarqueurNom = u"restaurer-chantiers"_s;
// The report file, written by each run that finds the marker.
const QString canalRapportNom = u"restaurer-chantiers-rapport.txt"_s;

// The domains kept for examples and documentation (RFC 2606).
bool canalDomaineReserve(const QString& host)
{
    // A host matches a reserved name exactly or as a subdomain: "journal.example.com" passes, but
    // "myexample.com" fails because the dot before the reserved name is required.
    for (const QString& reserve : {u"example.com"_s, u"example.net"_s, u"example.org"_s}) {
        if (host == reserve || host.endsWith(u'.' + reserve)) {
            return true;
        }
    }
    // Hosts under the reserved .test and .example top-level names also pass.
    return host.endsWith(u".test"_s) || host.endsWith(u".example"_s);
}
} // namespace

class CanalChantiersTest : public ChantiersTest
{
protected:
    // Drops the marker; call it before etape for the step to act.
    void demander()
    {
        deposer(canalMarqueurNom, "peu importe");
    }

    // Domain rows as name|order|notes|host name, in insertion order.
    QStringList domaines()
    {
        return lignes(u"SELECT ZNOM, ZORDRE, ZNOTES, ZHEBERGEURNOM FROM ZDEVDOMAINE ORDER BY Z_PK"_s);
    }
};

// Checks the seed table itself. The rows of one domain must be contiguous, because the domain list
// is built from runs of rows and a domain that reappears after another fails the assertion.
TEST(DevSeed, TheStarterListHasThreeDomainsOfElevenSevenAndOneSitesOnReservedAddresses)
{
    QStringList domaines;
    QList<qsizetype> tailles;
    QList<QList<EtatChantier>> etats;
    QSet<QString> adresses;
    for (const DevSeed::Ligne& ligne : DevSeed::sites) {
        const QString domaine = ligne.domaine.toString();
        // A new run starts whenever the domain changes; the counts and states then accumulate on
        // the last run.
        if (domaines.isEmpty() || domaines.constLast() != domaine) {
            ASSERT_FALSE(domaines.contains(domaine)) << "the rows of a domain follow one another";
            domaines.append(domaine);
            tailles.append(0);
            etats.append(QList<EtatChantier>());
        }
        ++tailles.last();
        etats.last().append(ligne.etat);
        EXPECT_FALSE(ligne.nom.isEmpty());
        adresses.insert(ligne.url.toString());

        const std::optional<Url> url = Url::parse(ligne.url.toString());
        ASSERT_TRUE(url.has_value()) << ligne.url.toString().toStdString();
        EXPECT_EQ(url->scheme(), u"https"_s);
        const QString host = url->host().value_or(QString());
        EXPECT_TRUE(canalDomaineReserve(host)) << host.toStdString();
        // Each host must be the row's domain or a subdomain of it.
        EXPECT_TRUE(host == domaine || host.endsWith(u'.' + domaine)) << host.toStdString();
    }
    EXPECT_EQ(tailles, (QList<qsizetype>{11, 7, 1}));
    // 19 distinct addresses for 19 rows, so no URL repeats.
    EXPECT_EQ(adresses.size(), 19);
    using E = EtatChantier;
    EXPECT_EQ(etats.value(0),
              (QList<E>{E::termine,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::enCours,
                        E::aFaire,
                        E::enCours}));
    EXPECT_EQ(etats.value(1),
              (QList<E>{E::enCours, E::enCours, E::enCours, E::enCours, E::enCours, E::enCours, E::aFaire}));
    EXPECT_EQ(etats.value(2), QList<E>{E::enCours});
}

TEST_F(CanalChantiersTest, WithoutTheMarkerNothingHappensAndAnEarlierReportStays)
{
    // A report from an earlier run with no marker now present: the step leaves both the file and
    // the store untouched.
    deposer(canalRapportNom, "rapport d'hier");
    etape(StartupStep::restaurerChantiers);
    EXPECT_EQ(lire(canalRapportNom), u"rapport d'hier"_s);
    EXPECT_TRUE(domaines().isEmpty());
    EXPECT_TRUE(lignes(u"SELECT Z_PK FROM ZDEVSITE"_s).isEmpty());
}

TEST_F(CanalChantiersTest, AnEmptyChecklistGetsTheStarterListInTableOrder)
{
    demander();
    etape(StartupStep::restaurerChantiers);

    const QString rapport = lire(canalRapportNom);
    // One line: the count of 19, then any text after the dash.
    EXPECT_TRUE(QRegularExpression(u"^19 site\\(s\\) recréé\\(s\\) dans le suivi Développement — .+$"_s)
                    .match(rapport)
                    .hasMatch())
        << rapport.toStdString();
    EXPECT_FALSE(rapport.contains(u'\n'));
    EXPECT_FALSE(existe(canalMarqueurNom));
    // Domains get orders 0, 1 and 2 in the order they first appear in the table: com, org, net.
    EXPECT_EQ(domaines(), (QStringList{u"example.com|0||"_s, u"example.org|1||"_s, u"example.net|2||"_s}));

    QStringList attendus;
    QHash<QString, int> parDomaine;
    // Expected rows are rebuilt from the table. The per-domain counter gives each site its order
    // within its domain, 0 to 10 for the 11 example.com sites.
    for (const DevSeed::Ligne& ligne : DevSeed::sites) {
        attendus.append(QStringList{ligne.domaine.toString(),
                                    ligne.nom.toString(),
                                    ligne.url.toString(),
                                    QString::number(qint64(ligne.etat)),
                                    QString::number(parDomaine[ligne.domaine.toString()]++)}
                            .join(u'|'));
    }
    EXPECT_EQ(lignes(u"SELECT ZDOMAINE, ZNOM, ZURL, ZETATRAW, ZORDRE FROM ZDEVSITE ORDER BY Z_PK"_s), attendus);
    // Raw states are 0 for aFaire, 1 for enCours and 2 for termine. The seed holds 2, 16 (9 + 6 +
    // 1) and 1 of them.
    EXPECT_EQ(lignes(u"SELECT ZETATRAW, COUNT(*) FROM ZDEVSITE GROUP BY ZETATRAW ORDER BY ZETATRAW"_s),
              (QStringList{u"0|2"_s, u"1|16"_s, u"2|1"_s}));
    // Every restored site has blank notes and supplier, and all five device states at 0.
    EXPECT_EQ(lignes(u"SELECT COUNT(*) FROM ZDEVSITE WHERE ZNOTES = '' AND ZFOURNISSEURNOM = '' AND "
                     u"ZETATTELEPHONERAW = 0 AND ZETATTABLETTERAW = 0 AND ZETATORDINATEURRAW = 0 AND "
                     u"ZETATTELEPHONEPAYSAGERAW = 0 AND ZETATTABLETTEPORTRAITRAW = 0"_s),
              QStringList{u"19"_s});
}

TEST_F(CanalChantiersTest, AChecklistWithSitesIsLeftAsItIs)
{
    // Five existing sites on a.test, at orders 0 to 4.
    for (int i = 0; i < 5; ++i) {
        context().insert(
            std::make_unique<DevSite>(u"S%1"_s.arg(i), QString(), u"a.test"_s, EtatChantier::aFaire, QString(), i));
    }
    ASSERT_TRUE(context().save().ok());
    demander();

    etape(StartupStep::restaurerChantiers);

    const QString rapport = lire(canalRapportNom);
    EXPECT_TRUE(
        QRegularExpression(u"^Suivi non vide \\(5 site\\(s\\)\\) : rien recréé — .+$"_s).match(rapport).hasMatch())
        << rapport.toStdString();
    EXPECT_FALSE(existe(canalMarqueurNom));
    EXPECT_EQ(lignes(u"SELECT COUNT(*) FROM ZDEVSITE"_s), QStringList{u"5"_s});
    // Existing sites block the whole seed, domains included.
    EXPECT_TRUE(domaines().isEmpty());
}

TEST_F(CanalChantiersTest, DomainsWithoutSitesGetThreeMoreBesideThem)
{
    // A domain with no sites does not make the checklist non-empty. It keeps its order 5 and its
    // notes, and the three starter domains are added beside it, so example.com appears twice.
    context().insert(std::make_unique<DevDomaine>(u"example.com"_s, u"DNS chez X"_s, 5));
    ASSERT_TRUE(context().save().ok());
    demander();

    etape(StartupStep::restaurerChantiers);

    EXPECT_TRUE(lire(canalRapportNom).startsWith(u"19 site(s) recréé(s) dans le suivi Développement — "_s));
    EXPECT_EQ(domaines(),
              (QStringList{u"example.com|5|DNS chez X|"_s,
                           u"example.com|0||"_s,
                           u"example.org|1||"_s,
                           u"example.net|2||"_s}));
    EXPECT_EQ(lignes(u"SELECT COUNT(*) FROM ZDEVSITE"_s), QStringList{u"19"_s});
}

TEST_F(CanalChantiersTest, AnImportDroppedWithTheMarkerIsAppliedToTheStarterList)
{
    demander();
    // "EXAMPLE.COM" matches example.com regardless of case. Blog counts as updated and adds no
    // domain, while Nouveau is created in example.net after that domain's single starter site, at
    // order 1.
    deposer(u"import-chantiers.json"_s,
            R"([{"domaine":"EXAMPLE.COM","nom":"Blog","url":"https://journal.example.com","etat":"terminé"},
                {"domaine":"example.net","nom":"Nouveau","url":"https://nouveau.example.net"}])");

    // Runs only these two steps, in the app's startup order.
    for (const StartupStep step : startupOrder) {
        if (step == StartupStep::restaurerChantiers || step == StartupStep::importerChantiers) {
            etape(step);
        }
    }

    EXPECT_TRUE(lire(canalRapportNom).startsWith(u"19 site(s) recréé(s)"_s));
    EXPECT_EQ(lire(u"import-chantiers-rapport.txt"_s),
              u"example.com — Blog\nexample.net — Nouveau\n1 créé(s), 1 mis à jour, sur 2"_s);
    // Blog takes the import's URL, and "terminé" maps to state 2.
    EXPECT_EQ(lignes(u"SELECT ZURL, ZETATRAW FROM ZDEVSITE WHERE ZNOM = 'Blog'"_s),
              QStringList{u"https://journal.example.com|2"_s});
    EXPECT_EQ(lignes(u"SELECT ZDOMAINE, ZORDRE FROM ZDEVSITE WHERE ZNOM = 'Nouveau'"_s),
              QStringList{u"example.net|1"_s});
    EXPECT_EQ(lignes(u"SELECT COUNT(*) FROM ZDEVDOMAINE"_s), QStringList{u"3"_s});
}

// Without its save the starter list would live in this run only: the marker stays for the next launch.
TEST_F(CanalChantiersTest, ARefusedSaveKeepsTheMarkerAndSaysSo)
{
    // Makes the save of the sites fail.
    refuserLesSites();
    demander();

    etape(StartupStep::restaurerChantiers);

    const QString rapport = lire(canalRapportNom);
    EXPECT_TRUE(QRegularExpression(u"^erreur : enregistrement refusé — .+$"_s).match(rapport).hasMatch())
        << rapport.toStdString();
    // The marker stays so the next launch tries again, and nothing is written.
    EXPECT_TRUE(existe(canalMarqueurNom));
    EXPECT_TRUE(lignes(u"SELECT Z_PK FROM ZDEVSITE"_s).isEmpty());
    EXPECT_TRUE(domaines().isEmpty());
}
