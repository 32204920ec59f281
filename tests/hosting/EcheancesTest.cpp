/*
 * Tests the deadline features of Echeances: the dated list of domains and providers (aVenir), the
 * list of expiring site certificates (certificats), the coloured badge text (pastilleEcheance),
 * and the planning of reminders into a calendar of pending notices (replanifier). SetUp resets the
 * shared settings to French, reminders on, days "30, 7, 1", a two-day offset for automatic
 * renewals, a 9 o'clock hour and a 90-day certificate threshold. It installs a recording calendar
 * and a clock that reads m_now, and TearDown removes both. The fixture owns every record it
 * builds, so the raw pointers handed to Echeances stay valid for the whole test.
 */
#include "hosting/deadlines/Echeances.h"

#include "app/AppServices.h"
#include "fakes/AppPrinters.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Language.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// gtest calls this overload when a comparison of CalendarRequest values fails. A mismatch then
// shows the identifier, date, hour, title and body of each request instead of raw bytes.
void PrintTo(const CalendarRequest& request, std::ostream* out)
{
    *out << request.identifier.toStdString() << " @ " << request.year << '-' << request.month << '-' << request.day
         << ' ' << request.hour << "h \"" << request.title.toStdString() << "\" \"" << request.body.toStdString()
         << '"';
}

namespace
{
// 10 March 2026, 08:00 in Paris: every test runs on this wall time and zone.
QDateTime echeancesNow()
{
    // Qt::LocalTime makes this instant follow the TZ value set in SetUp, so day counts and the 9
    // o'clock reminders are reckoned in that zone.
    return QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::LocalTime);
}

// A theme colour holds a dark and a light variant, and two colours count as the same here only
// when both variants match.
bool sameColour(const ThemeColor& a, const ThemeColor& b)
{
    return a.dark() == b.dark() && a.light() == b.light();
}

class EcheancesTest : public testing::Test
{
protected:
    // AppSettings is one shared object, so every value that a test changes is put back here before
    // the next test. Later tests that change the threshold, language or reminder days rely on
    // this.
    void SetUp() override
    {
        qputenv("TZ", "Europe/Paris"); // read at the first local-time use of this process
        AppSettings& settings = AppSettings::shared();
        settings.setLanguageChoice(u"fr"_s);
        settings.setNotifEcheances(true);
        settings.setRelancesJours(u"30, 7, 1"_s);
        settings.setRelanceAutoJours(2);
        settings.setHeureRappel(9);
        settings.setSeuilCertificatJours(90);
        // The recording centre counts authorization requests and status queries, which the tests
        // add together as "questions asked".
        Notifier::setCentre(&m_centre);
        // The clock lambda reads m_now on every call, so a test that changes m_now moves the
        // planner's notion of now.
        Echeances::installer({&m_calendrier, [this] {
                                  return m_now;
                              }});
    }
    void TearDown() override
    {
        // Uninstalling both keeps Echeances and Notifier from holding pointers to this fixture's
        // members after it is destroyed.
        Echeances::installer({});
        Notifier::setCentre(nullptr);
    }

    // The record is kept in m_domaines, so the returned pointer lives until the fixture is
    // destroyed. Only the name, end date, host name and renewal flag vary between tests.
    DomaineGere* domaine(const QString& nom,
                         const std::optional<QDateTime>& fin,
                         bool automatique = false,
                         const QString& hebergeur = {})
    {
        auto made = std::make_unique<DomaineGere>(nom, fin, 0, hebergeur);
        made->renouvelleAuto = automatique;
        m_domaines.push_back(std::move(made));
        return m_domaines.back().get();
    }
    // The last flag marks a host provider. A domain that names no host takes such a provider as
    // its target.
    Fournisseur* fournisseur(const QString& nom,
                             const std::optional<QDateTime>& fin,
                             bool automatique = false,
                             bool hebergeur = false)
    {
        auto made = std::make_unique<Fournisseur>(nom, QString(), 0, QString(), QString(), hebergeur, false);
        made->dateFin = fin;
        made->renouvelleAuto = automatique;
        m_fournisseurs.push_back(std::move(made));
        return m_fournisseurs.back().get();
    }
    /// The pending requests after one re-planning of these records.
    QList<CalendarRequest> planned(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs = {})
    {
        // Without held answers the whole re-planning finishes inside this call, so pending()
        // already shows its outcome.
        Echeances::replanifier(domaines, fournisseurs);
        return m_calendrier.pending();
    }

    // Each test starts at the fixed instant. Only the reminder-moment test moves it.
    QDateTime m_now = echeancesNow();
    RecordingNotificationCentre m_centre;
    RecordingPendingNotices m_calendrier;
    std::vector<std::unique_ptr<DomaineGere>> m_domaines;
    std::vector<std::unique_ptr<Fournisseur>> m_fournisseurs;
};

// Keeps the calendar's order, so tests compare both which requests exist and in what order.
QStringList identifiersOf(const QList<CalendarRequest>& requests)
{
    QStringList identifiers;
    for (const CalendarRequest& request : requests) {
        identifiers.append(request.identifier);
    }
    return identifiers;
}
} // namespace

// Records without a date (sans-date.fr, Gandi) are left out. A deadline already passed (hier.fr,
// -1 day) is still listed. Items are sorted by instant, and at an equal instant a domain comes
// before a provider. heberge.fr is one second later, so it comes after OVH, yet it still counts as
// 20 days.
TEST_F(EcheancesTest, DeadlinesListDomainsThenProvidersByDateWithTheirTargets)
{
    const QDateTime now = echeancesNow();
    const QDateTime same = now.addDays(20);
    DomaineGere* hier = domaine(u"hier.fr"_s, now.addDays(-1));
    Fournisseur* ovh = fournisseur(u"OVH"_s, same, true);
    DomaineGere* sansHote = domaine(u"sans-hote.fr"_s, same);
    DomaineGere* heberge = domaine(u"heberge.fr"_s, same.addSecs(1), false, u"Infomaniak"_s);
    DomaineGere* sansDate = domaine(u"sans-date.fr"_s, std::nullopt);
    Fournisseur* sansFin = fournisseur(u"Gandi"_s, std::nullopt);

    // The inputs are shuffled, so the order of the result can only come from the sorting.
    const QList<Echeances::Item> items = Echeances::aVenir({sansDate, hier, heberge, sansHote}, {sansFin, ovh}, now);

    const struct
    {
        QString id;
        qint64 jours;
        bool automatique;
        SidebarItem cible;
    } expected[] = {
        {u"domaine.hier.fr"_s, -1, false, SidebarItem::fournisseur(u"o2switch"_s)},
        {u"domaine.sans-hote.fr"_s, 20, false, SidebarItem::fournisseur(u"o2switch"_s)}, // same instant: domain first
        {u"fournisseur.OVH"_s, 20, true, SidebarItem::fournisseur(u"OVH"_s)},
        {u"domaine.heberge.fr"_s, 20, false, SidebarItem::fournisseur(u"Infomaniak"_s)},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (qsizetype index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(expected[index].id.toStdString());
        EXPECT_EQ(items[index].id, expected[index].id);
        EXPECT_EQ(items[index].jours, expected[index].jours);
        EXPECT_EQ(items[index].auto_, expected[index].automatique);
        EXPECT_EQ(items[index].cible, expected[index].cible);
        EXPECT_FALSE(items[index].estCertificat);
    }
    // A domain item uses the globe symbol and the sky tint, while a provider item carries the
    // provider's own symbol and tint.
    EXPECT_EQ(items[0].nom, u"hier.fr"_s);
    EXPECT_EQ(items[0].symbole, u"globe"_s);
    EXPECT_TRUE(sameColour(items[0].teinte, Theme::sky()));
    EXPECT_EQ(items[2].symbole, ovh->symbole());
    EXPECT_TRUE(sameColour(items[2].teinte, ovh->teinte()));

    // A host provider in the list becomes the host of a domain that names none.
    Fournisseur* hote = fournisseur(u"PlanetHoster"_s, std::nullopt, false, true);
    // With a host provider present, the domain's target is that provider rather than the o2switch
    // target expected above.
    const QList<Echeances::Item> withHost = Echeances::aVenir({sansHote}, {hote}, now);
    ASSERT_EQ(withHost.size(), 1);
    EXPECT_EQ(withHost[0].cible, SidebarItem::fournisseur(u"PlanetHoster"_s));
}

// A certificate is listed only for a monitored site with a known day count (-1 means unknown) that
// falls within the threshold, and the bound is inclusive: 90 is kept, 91 dropped. Items are sorted
// by days left. A threshold of 0 or below behaves like 1, so it still keeps the 0- and 1-day
// sites.
TEST_F(EcheancesTest, CertificatesWithinTheHorizonOfMonitoredMeasuredSites)
{
    const auto site = [](const QString& url, qint64 jours, bool suivi = true) {
        auto made = std::make_unique<Site>(u"s"_s, url, QString(), QString(), QString(), 0, 200, nullptr);
        made->lastCertDays = jours;
        made->isMonitored = suivi;
        return made;
    };
    const auto aujourdhui = site(u"https://www.exemple.fr/"_s, 0);
    const auto inconnu = site(u"https://inconnu.fr/"_s, -1);
    const auto nonSuivi = site(u"https://pause.fr/"_s, 5, false);
    const auto un = site(u"https://un.fr/"_s, 1);
    const auto loin = site(u"https://loin.fr/"_s, 91);
    const auto limite = site(u"https://limite.fr/"_s, 90);
    const QList<Site*> sites{loin.get(), limite.get(), un.get(), inconnu.get(), nonSuivi.get(), aujourdhui.get()};

    const struct
    {
        qint64 seuil;
        QStringList ids;
    } cases[] = {
        {90, {u"cert.www.exemple.fr"_s, u"cert.un.fr"_s, u"cert.limite.fr"_s}},
        {1, {u"cert.www.exemple.fr"_s, u"cert.un.fr"_s}},
        {0, {u"cert.www.exemple.fr"_s, u"cert.un.fr"_s}}, // acts as 1
        {-4, {u"cert.www.exemple.fr"_s, u"cert.un.fr"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seuil);
        AppSettings::shared().setSeuilCertificatJours(c.seuil);
        const QList<Echeances::Item> items = Echeances::certificats(sites, echeancesNow());
        QStringList ids;
        for (const Echeances::Item& item : items) {
            ids.append(item.id);
        }
        EXPECT_EQ(ids, c.ids);
    }
    // The rest of the test works with the 90-day threshold.
    AppSettings::shared().setSeuilCertificatJours(90);
    // Only the earliest when asked: the same as the head of the whole list, ties in the sites' order.
    const auto deux = site(u"https://deux.fr/"_s, 1);
    const QList<Site*> avecEgalite{loin.get(), deux.get(), limite.get(), un.get(), aujourdhui.get()};
    const QList<Echeances::Item> tous = Echeances::certificats(avecEgalite, echeancesNow());
    // A limit of 0 gives nothing and a limit larger than the list (9) gives the whole list. Here
    // the full list is exemple(0), deux(1), un(1), limite(90): deux precedes un because it comes
    // first among the sites.
    for (const qsizetype premiers : {0, 1, 2, 3, 9}) {
        QStringList attendus;
        for (const Echeances::Item& item : tous.first(std::min(premiers, tous.size()))) {
            attendus.append(item.id);
        }
        QStringList ids;
        for (const Echeances::Item& item : Echeances::certificats(avecEgalite, echeancesNow(), premiers)) {
            ids.append(item.id);
        }
        EXPECT_EQ(ids, attendus) << premiers;
    }
    EXPECT_EQ(tous.at(1).id, u"cert.deux.fr"_s) << "a tie keeps the sites' order";
    const Echeances::Item first = Echeances::certificats(sites, echeancesNow()).constFirst();
    EXPECT_EQ(first.nom, u"TLS · www.exemple.fr"_s);
    EXPECT_EQ(first.date, QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(first.jours, 0);
    EXPECT_EQ(first.symbole, u"lock.shield.fill"_s);
    EXPECT_TRUE(sameColour(first.teinte, Theme::horizon()));
    EXPECT_EQ(first.cible, SidebarItem::domain(u"exemple.fr"_s));
    EXPECT_TRUE(first.estCertificat);
    EXPECT_FALSE(first.auto_);
}

// No date or no day count gives the amber "no date" text, whichever of the two is missing. Below 0
// gives "expired" in the down colour. From 0 to 30 days the colour is down, from 31 to 90 it is
// amber, and from 91 it is ok.
TEST_F(EcheancesTest, TheBadgeSaysHowFarTheDateIsInEveryLanguage)
{
    const QDateTime date = echeancesNow();
    const struct
    {
        const char* langue;
        std::optional<QDateTime> date;
        std::optional<qint64> jours;
        QString texte; // "%date" stands for the date in that language
        const ThemeColor& couleur;
    } cases[] = {
        {"fr", std::nullopt, 3, u"Date non renseignée"_s, Theme::amber()},
        {"en", date, std::nullopt, u"No date set"_s, Theme::amber()},
        {"es", std::nullopt, std::nullopt, u"Sin fecha"_s, Theme::amber()},
        {"de", std::nullopt, 3, u"Kein Datum hinterlegt"_s, Theme::amber()},
        {"fr", date, -1, u"Expiré — %date"_s, Theme::down()},
        {"en", date, -1, u"Expired — %date"_s, Theme::down()},
        {"es", date, -1, u"Caducado — %date"_s, Theme::down()},
        {"de", date, -1, u"Abgelaufen — %date"_s, Theme::down()},
        {"fr", date, 0, u"%date · 0 j restants"_s, Theme::down()},
        {"en", date, 30, u"%date · 30 d left"_s, Theme::down()},
        {"es", date, 31, u"%date · quedan 31 d"_s, Theme::amber()},
        {"de", date, 90, u"%date · noch 90 T"_s, Theme::amber()},
        {"fr", date, 91, u"%date · 91 j restants"_s, Theme::ok()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texte.toStdString() + " " + c.langue);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(c.langue));
        const PastilleEcheance pastille = pastilleEcheance(c.date, c.jours);
        QString texte = c.texte;
        // The expected date comes from vrnDateSeule in the language just chosen, so the formatted
        // date is never written into the test.
        texte.replace(u"%date"_s, vrnDateSeule(date, AppSettings::shared().language()));
        EXPECT_EQ(pastille.texte, texte);
        EXPECT_TRUE(sameColour(pastille.couleur, c.couleur));
    }
}

// Worked dates: 10 March plus 40 days is 19 April. Reminders at 30, 7 and 1 days before fall on 20
// March, 12 April and 18 April, each at 9 o'clock.
TEST_F(EcheancesTest, AnEndingDomainGetsItsThreeRemindersAtNine)
{
    const QDateTime fin = echeancesNow().addDays(40);
    const QList<CalendarRequest> requests = planned({domaine(u"exemple.fr"_s, fin)});
    const QString corps = u"Se termine le "_s + vrnDateSeule(fin, Language::fr) + u" — pensez au renouvellement."_s;
    const QList<CalendarRequest> expected{
        {u"echeance.domaine.exemple.fr.j30"_s, u"Échéance : exemple.fr"_s, corps, 2026, 3, 20, 9},
        {u"echeance.domaine.exemple.fr.j7"_s, u"Échéance : exemple.fr"_s, corps, 2026, 4, 12, 9},
        {u"echeance.domaine.exemple.fr.j1"_s, u"Échéance : exemple.fr"_s, corps, 2026, 4, 18, 9},
    };
    EXPECT_EQ(requests, expected);
    // One re-planning asks the centre exactly once, either an authorization request or a status
    // query.
    EXPECT_EQ(m_centre.authorizationRequests() + m_centre.statusQueries(), 1);
}

TEST_F(EcheancesTest, AutoRenewalsProvidersAndMissingDatesAreTreatedAsTheRecordsSay)
{
    const QDateTime fin = echeancesNow().addDays(40);
    const QString corpsAuto = u"Renouvellement automatique prévu le "_s + vrnDateSeule(fin, Language::fr)
                              + u" — vérifiez le moyen de paiement."_s;
    // An automatic renewal gets a single reminder, two days before (17 April), with a body about
    // the means of payment instead of the three usual reminders.
    const QList<CalendarRequest> automatique = planned({domaine(u"auto.fr"_s, fin, true)});
    EXPECT_EQ(automatique,
              (QList<CalendarRequest>{
                  {u"echeance.domaine.auto.fr.j2"_s, u"Échéance : auto.fr"_s, corpsAuto, 2026, 4, 17, 9}}));

    EXPECT_EQ(identifiersOf(planned({}, {fournisseur(u"OVH"_s, fin)})),
              (QStringList{u"echeance.fournisseur.OVH.j30"_s,
                           u"echeance.fournisseur.OVH.j7"_s,
                           u"echeance.fournisseur.OVH.j1"_s}));
    EXPECT_EQ(identifiersOf(planned({}, {fournisseur(u"Gandi"_s, fin, true)})),
              QStringList{u"echeance.fournisseur.Gandi.j2"_s});
    // A domain without an end date plans nothing.
    EXPECT_TRUE(planned({domaine(u"sans-date.fr"_s, std::nullopt)}).isEmpty());

    // Two domains of one name share the identifiers: the later one's request stays.
    const QList<CalendarRequest> twice =
        planned({domaine(u"double.fr"_s, fin, true), domaine(u"double.fr"_s, fin.addDays(1), true)});
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].identifier, u"echeance.domaine.double.fr.j2"_s);
    EXPECT_EQ(twice[0].day, 18);
}

// Reminder days outside the accepted range (0, 400) or that are not numbers are ignored. When none
// remain, the list falls back to 30, 7 and 1. Repeated days are dropped and the rest sorted
// largest first, and a minus sign only separates numbers. The hour is clamped to 0..23, and a
// negative automatic offset becomes 0, giving a ".j0" reminder on the end day itself.
TEST_F(EcheancesTest, TheReminderSettingsAreReadWithinTheirBounds)
{
    AppSettings& settings = AppSettings::shared();
    const QDateTime fin = echeancesNow().addDays(40);
    const struct
    {
        const char* why;
        QString relances;
        qint64 relanceAuto;
        qint64 heure;
        bool automatique;
        QStringList suffixes;
        int expectedHour;
    } cases[] = {
        {"no valid day falls back", u"0 400 abc"_s, 2, 9, false, {u".j30"_s, u".j7"_s, u".j1"_s}, 9},
        {"repeats dropped, largest first", u"7, 7, 30"_s, 2, 9, false, {u".j30"_s, u".j7"_s}, 9},
        {"a minus separates", u"-7"_s, 2, 9, false, {u".j7"_s}, 9},
        {"hour above 23", u"1"_s, 2, 25, false, {u".j1"_s}, 23},
        {"hour below 0", u"1"_s, 2, -1, false, {u".j1"_s}, 0},
        {"negative auto offset is the day itself", u"1"_s, -5, 9, true, {u".j0"_s}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        settings.setRelancesJours(c.relances);
        settings.setRelanceAutoJours(c.relanceAuto);
        settings.setHeureRappel(c.heure);
        const QList<CalendarRequest> requests = planned({domaine(u"r.fr"_s, fin, c.automatique)});
        QStringList suffixes;
        for (const CalendarRequest& request : requests) {
            EXPECT_TRUE(request.identifier.startsWith(u"echeance.domaine.r.fr"_s));
            // Keeps only the ".jN" suffix after the record's prefix.
            suffixes.append(request.identifier.mid(QStringLiteral("echeance.domaine.r.fr").size()));
            EXPECT_EQ(request.hour, c.expectedHour);
        }
        EXPECT_EQ(suffixes, c.suffixes);
    }
}

// The reminder moment is the day before the end at 9 o'clock, and it is kept only when that moment
// is strictly after now. At 8:00 a 9:00 reminder is kept even if the end hour (7:00) is earlier
// than now. At 10:00 it is dropped. At exactly 9:00 it is dropped too.
TEST_F(EcheancesTest, AReminderIsKeptOnlyWhenItsOwnMomentIsAhead)
{
    AppSettings::shared().setRelancesJours(u"1"_s);
    const QDate today = echeancesNow().date();
    const struct
    {
        const char* why;
        QTime now;
        QDateTime fin;
        bool kept;
    } cases[] = {
        {"deadline hour passed, reminder hour ahead", QTime(8, 0), QDateTime(today.addDays(1), QTime(7, 0)), true},
        {"deadline hour ahead, reminder hour passed", QTime(10, 0), QDateTime(today.addDays(1), QTime(23, 0)), false},
        {"reminder at this very moment", QTime(9, 0), QDateTime(today.addDays(1), QTime(12, 0)), false},
        {"reminder an hour ahead", QTime(8, 0), QDateTime(today.addDays(1), QTime(12, 0)), true},
        {"deadline yesterday", QTime(8, 0), QDateTime(today.addDays(-1), QTime(12, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        m_now = QDateTime(today, c.now);
        // Each re-planning replaces the reminders planned before, so a kept case leaves nothing
        // behind for the next case to count.
        const QList<CalendarRequest> requests = planned({domaine(u"b.fr"_s, c.fin)});
        EXPECT_EQ(requests.size(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(QDate(requests[0].year, requests[0].month, requests[0].day), today);
        }
    }
}

// A reminder with a foreign identifier ("autre.rappel") survives re-planning, giving 3 + 1 = 4
// pending. Once reminders are switched off, the deadline reminders are removed without any new
// question to the centre.
TEST_F(EcheancesTest, SwitchedOffRemindersAreRemovedWithoutAskingAndOthersStay)
{
    const QDateTime fin = echeancesNow().addDays(40);
    m_calendrier.add({u"autre.rappel"_s, u"t"_s, u"b"_s, 2026, 5, 1, 9});
    planned({domaine(u"a.fr"_s, fin)});
    ASSERT_EQ(m_calendrier.pending().size(), 4);
    const int asked = m_centre.authorizationRequests() + m_centre.statusQueries();

    AppSettings::shared().setNotifEcheances(false);
    EXPECT_EQ(identifiersOf(planned({domaine(u"a.fr"_s, fin)})), QStringList{u"autre.rappel"_s});
    EXPECT_EQ(m_centre.authorizationRequests() + m_centre.statusQueries(), asked);
}

// A refused first request and a denied status both leave the calendar untouched, even the stale
// vieux.fr reminder. Once authorized, the stale reminder goes and three new ones arrive, counted
// as a single change.
TEST_F(EcheancesTest, WithoutPermissionNothingChanges)
{
    m_centre.setGrants(false);                       // the first question of the run is refused
    m_centre.setStatus(AuthorizationStatus::denied); // later ones read the live status
    m_calendrier.add({u"echeance.domaine.vieux.fr.j7"_s, u"t"_s, u"b"_s, 2026, 5, 1, 9});
    const int changes = m_calendrier.changes();
    planned({domaine(u"a.fr"_s, echeancesNow().addDays(40))});
    EXPECT_EQ(m_calendrier.changes(), changes);
    EXPECT_EQ(identifiersOf(m_calendrier.pending()), QStringList{u"echeance.domaine.vieux.fr.j7"_s});
    planned({domaine(u"a.fr"_s, echeancesNow().addDays(40))});
    EXPECT_EQ(m_calendrier.changes(), changes);

    // A refusal does not hold up the next re-planning.
    m_centre.setStatus(AuthorizationStatus::authorized);
    EXPECT_EQ(planned({domaine(u"a.fr"_s, echeancesNow().addDays(40))}).size(), 3);
    EXPECT_EQ(m_calendrier.changes(), changes + 1);
}

// With answers held, the first re-planning waits on its question. The second waits behind the
// first without asking, so a later state cannot be overwritten by an older one. After the first
// release the first run has planned 3 reminders for each of its 2 domains (6). The second then
// asks, and its release leaves only garde.fr's three.
TEST_F(EcheancesTest, OverlappingReplanningsRunInOrderSoADeletedRecordLeavesNothing)
{
    const QDateTime fin = echeancesNow().addDays(40);
    DomaineGere* garde = domaine(u"garde.fr"_s, fin);
    DomaineGere* supprime = domaine(u"supprime.fr"_s, fin);
    m_centre.setHoldsAnswers(true);

    Echeances::replanifier({garde, supprime}, {}); // waits for the permission
    Echeances::replanifier({garde}, {});           // after the deletion
    // The second waits for the first: only one question is out.
    EXPECT_EQ(m_centre.authorizationRequests() + m_centre.statusQueries(), 1);

    m_centre.releaseAnswers();
    EXPECT_EQ(m_calendrier.pending().size(), 6);
    EXPECT_EQ(m_centre.authorizationRequests() + m_centre.statusQueries(), 2);
    m_centre.releaseAnswers();
    for (const QString& identifier : m_calendrier.identifiers()) {
        EXPECT_FALSE(identifier.contains(u"supprime.fr"_s)) << identifier.toStdString();
    }
    EXPECT_EQ(m_calendrier.pending().size(), 3);
    EXPECT_EQ(m_calendrier.changes(), 2); // each removal with its additions as one change
}

// The launch task reads every domain and provider of the store and re-plans them. The stale
// supprime.fr reminder disappears, the automatic OVH account gets only j2, and the base.fr domain
// gets its three reminders.
TEST_F(EcheancesTest, TheLaunchTaskReplansEveryRecordOfTheStore)
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    const QDateTime fin = echeancesNow().addDays(40);
    context.insert(std::make_unique<DomaineGere>(u"base.fr"_s, fin, 0, QString()));
    auto compte = std::make_unique<Fournisseur>(u"OVH"_s, QString(), 0, QString(), QString(), false, false);
    compte->dateFin = fin;
    compte->renouvelleAuto = true;
    context.insert(std::move(compte));
    m_calendrier.add({u"echeance.domaine.supprime.fr.j1"_s, u"t"_s, u"b"_s, 2026, 5, 1, 9});

    const AppServices services = appServices();
    const auto task = services.launchTasks.find(LaunchTask::replanifierEcheances);
    ASSERT_NE(task, services.launchTasks.end());
    // waitFor runs the task's coroutine to completion before the calendar is read.
    QCoro::waitFor(task->second(LaunchArguments{&context, {}}));
    EXPECT_EQ(m_calendrier.identifiers(),
              (QStringList{u"echeance.domaine.base.fr.j30"_s,
                           u"echeance.domaine.base.fr.j7"_s,
                           u"echeance.domaine.base.fr.j1"_s,
                           u"echeance.fournisseur.OVH.j2"_s}));
    // The cPanel backup task must also be registered among the launch tasks.
    EXPECT_TRUE(services.launchTasks.contains(LaunchTask::lancerSauvegardesCpanel));
}
