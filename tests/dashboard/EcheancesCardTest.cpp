// The deadlines card: which deadlines it keeps, in which order, and how their badges read.
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteEcheances.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/EcheancesContent.h"
#include "dashboard/cards/ElementsCarte.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// A fixed "now", so every day offset and every badge text comes out the same on each run.
const QDateTime echeancesNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0));

QDateTime echeancesJour(int days)
{
    // Start of the day that lies the given number of days after now's date; echeancesJour(-3) is
    // midnight three days earlier.
    return echeancesNow.date().addDays(days).startOfDay();
}

// Owns the records of a case; the deadlines need no store.
struct EcheancesRecords
{
    // Each record is owned here and must outlive the content, which only holds raw pointers into
    // these vectors.
    std::vector<std::unique_ptr<DomaineGere>> domaines;
    std::vector<std::unique_ptr<Fournisseur>> fournisseurs;
    std::vector<std::unique_ptr<Site>> sites;

    void domaine(const QString& nom, int days)
    {
        // The last argument names the domain's provider; the card test expects a domain row to
        // open that provider's page.
        domaines.push_back(std::make_unique<DomaineGere>(nom, echeancesJour(days), 0, u"o2switch"_s));
    }
    void fournisseur(const QString& nom, int days, bool automatique)
    {
        // A provider built with only its name and flags; the test then sets the end date and
        // automatic renewal, the two fields the deadlines read.
        auto record = std::make_unique<Fournisseur>(nom, QString(), 0, QString(), QString(), true, false);
        record->dateFin = echeancesJour(days);
        record->renouvelleAuto = automatique;
        fournisseurs.push_back(std::move(record));
    }
    void certificat(const QString& name, qint64 days)
    {
        // A site that carries only its certificate days. Its URL host, name.example, gives the row
        // id cert.name.example and the domain the row targets.
        auto site = std::make_unique<Site>(name,
                                           u"https://%1.example/"_s.arg(name),
                                           QString(),
                                           QString(),
                                           QString(),
                                           0,
                                           200,
                                           nullptr);
        site->lastCertDays = days;
        sites.push_back(std::move(site));
    }
    // Passes the pointers in insertion order, so the order of the calls above is the store order
    // the content starts from.
    EcheancesContent content(Language language = Language::fr) const
    {
        QList<DomaineGere*> d;
        for (const auto& each : domaines) {
            d.append(each.get());
        }
        QList<Fournisseur*> f;
        for (const auto& each : fournisseurs) {
            f.append(each.get());
        }
        QList<Site*> s;
        for (const auto& each : sites) {
            s.append(each.get());
        }
        return echeancesContent(d, f, s, echeancesNow, language);
    }
};

// The row ids in shown order, so a single comparison checks both which rows were kept and how they
// were sorted.
QStringList echeancesIds(const EcheancesContent& content)
{
    QStringList ids;
    for (const EcheancesLigne& ligne : content.lignes) {
        ids.append(ligne.id);
    }
    return ids;
}
} // namespace

// The cases sit on both sides of each boundary. Above 90 days the badge is ok, from 90 to 31
// amber, and from 30 down to 0 down. A negative count reads as expired, with the date after the
// word instead of before.
TEST(EcheancesCardTest, BadgeColourAndTextFollowTheDaysLeft)
{
    const QDateTime date = echeancesJour(0);
    const QString jour = vrnDateSeule(date, Language::fr);
    const struct
    {
        qint64 jours;
        ThemeColor couleur;
        QString texte;
    } cases[] = {
        {91, Theme::ok(), jour + u" · 91 j restants"_s},
        {90, Theme::amber(), jour + u" · 90 j restants"_s},
        {31, Theme::amber(), jour + u" · 31 j restants"_s},
        {30, Theme::down(), jour + u" · 30 j restants"_s},
        {0, Theme::down(), jour + u" · 0 j restants"_s},
        {-1, Theme::down(), u"Expiré — "_s + jour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jours);
        const PastilleEcheance badge = echeancesBadge(c.jours, date, Language::fr);
        EXPECT_EQ(badge.couleur, c.couleur);
        EXPECT_EQ(badge.texte, c.texte);
    }
    // Other languages change the word order as well as the words: Spanish puts the count after its
    // verb, and German leads with the expired word.
    EXPECT_EQ(echeancesBadge(3, date, Language::en).texte, vrnDateSeule(date, Language::en) + u" · 3 d left"_s);
    EXPECT_EQ(echeancesBadge(3, date, Language::es).texte, vrnDateSeule(date, Language::es) + u" · quedan 3 d"_s);
    EXPECT_EQ(echeancesBadge(-2, date, Language::de).texte, u"Abgelaufen — "_s + vrnDateSeule(date, Language::de));
}

// Ten records, one of them beyond the certificate threshold. The six earliest are kept, sorted by
// date, with the expired domain first.
TEST(EcheancesCardTest, KeepsTheSixEarliestWithRenewalsBeforeCertificatesOnOneDate)
{
    {
        EcheancesRecords r;
        EXPECT_TRUE(r.content().lignes.isEmpty()) << "no deadline: no card";
        EXPECT_EQ(r.content().titre, u"Échéances"_s);
    }
    {
        EcheancesRecords r;
        r.domaine(u"z.fr"_s, 80);
        r.certificat(u"tls"_s, 5); // in the store's order before the domain of the same date
        r.domaine(u"a.fr"_s, 5);
        r.fournisseur(u"Hebergeur"_s, 12, true);
        r.domaine(u"old.fr"_s, -3);
        r.domaine(u"b.fr"_s, 40);
        r.domaine(u"c.fr"_s, 60);
        r.certificat(u"far"_s, 200); // beyond the certificate threshold: not a deadline
        r.certificat(u"cert2"_s, 20);
        r.domaine(u"d.fr"_s, 100);
        const EcheancesContent content = r.content();
        // tls and a.fr share day 5, and the domain, a renewal, comes first although it was added
        // after. c.fr at 60 days, z.fr at 80 and d.fr at 100 fall beyond the six kept.
        EXPECT_EQ(echeancesIds(content),
                  (QStringList{u"domaine.old.fr"_s,
                               u"domaine.a.fr"_s,
                               u"cert.tls.example"_s,
                               u"fournisseur.Hebergeur"_s,
                               u"cert.cert2.example"_s,
                               u"domaine.b.fr"_s}));
        EXPECT_EQ(content.lignes[0].badge.texte, u"Expiré — "_s + vrnDateSeule(echeancesJour(-3), Language::fr));
        // Only the provider has automatic renewal; domains and certificates report none.
        EXPECT_TRUE(content.lignes[3].renouvellementAuto);
        EXPECT_FALSE(content.lignes[1].renouvellementAuto);
        EXPECT_FALSE(content.lignes[2].renouvellementAuto);
        // A certificate row opens the domain named by its site's host, not the site itself.
        EXPECT_EQ(content.lignes[2].cible, SidebarItem::domain(u"tls.example"_s));
        EXPECT_EQ(content.lignes[3].cible, SidebarItem::fournisseur(u"Hebergeur"_s));
        EXPECT_EQ(content.infoAuto, u"Renouvellement automatique"_s);
    }
}

TEST(EcheancesCardTest, CardHidesWithoutDeadlinesAndRowsOpenTheirPage)
{
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(u"d.plist"_s)};
    // The collapsed state is kept in a defaults file inside the temporary folder, so nothing leaks
    // between runs.
    CartesRepliees etat{defaults};
    QList<SidebarItem> pushed;
    QWidget window;
    auto* card = new CarteEcheances(
        Language::fr,
        [&pushed](const SidebarItem& item) { pushed.append(item); },
        &etat,
        &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(card);
    layout->addStretch(1);
    window.resize(700, 500);
    window.show();
    // The window is shown, but no content has been given yet, so the card stays hidden.
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->cornerRadius(), 14);
    EXPECT_EQ(card->findChild<CarteRepliable*>()->cle(), u"echeances"_s);

    EcheancesRecords r;
    // The provider at 12 days sorts before the domain at 30, so rows[0] is Auto, which has the
    // renewal symbol, and rows[1] is x.fr.
    r.fournisseur(u"Auto"_s, 12, true);
    r.domaine(u"x.fr"_s, 30);
    card->afficher(r.content());
    EXPECT_FALSE(card->isHidden());
    const QList<elementscarte::LigneBouton*> rows =
        card->findChildren<elementscarte::LigneBouton*>(u"echeances.ligne"_s);
    ASSERT_EQ(rows.size(), 2);
    auto* automatique = rows[0]->findChild<QLabel*>(u"renouvellementAuto"_s);
    ASSERT_NE(automatique, nullptr);
    EXPECT_EQ(automatique->toolTip(), u"Renouvellement automatique"_s);
    EXPECT_EQ(rows[1]->findChild<QLabel*>(u"renouvellementAuto"_s), nullptr);
    EXPECT_EQ(rows[1]->findChild<CartePastille*>(u"badge"_s)->forme().texte,
              vrnDateSeule(echeancesJour(30), Language::fr) + u" · 30 j restants"_s);
    // Clicking the x.fr row pushes its provider, named in the records helper, rather than the
    // domain.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    QTest::mouseClick(automatique, Qt::LeftButton); // the symbol with a tooltip still opens its row
    EXPECT_EQ(pushed,
              (QList<SidebarItem>{SidebarItem::fournisseur(u"o2switch"_s), SidebarItem::fournisseur(u"Auto"_s)}));

    // Empty records give no rows, so the same card hides again.
    card->afficher(EcheancesRecords().content());
    EXPECT_TRUE(card->isHidden());
}
