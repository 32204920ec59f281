// The incidents card: what it lists, and the launch of the overdue backups behind the owner's authentication.
#include "backup/BackupTestSupport.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteIncidents.h"
#include "dashboard/cards/IncidentsContent.h"
#include "fakes/DelayedOwnerAuthenticator.h"
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "kit/FaceListe.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultSession.h"
#include "vault/liste/LibelleElide.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Sites with store identities, in a group or not.
struct IncidentsSites
{
    // Each helper has its own in-memory store, so the sites get store identities without touching
    // any file.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();

    // Sets the raw status and a code that agrees with it: 503 when down, 200 otherwise. An empty
    // contentError means the site has no content failure, and a null group leaves the site
    // ungrouped.
    Site* site(const QString& name, SiteStatus status, SiteGroup* group = nullptr, const QString& contentError = {})
    {
        Site* site = store->mainContext().insert(std::make_unique<Site>(name,
                                                                        u"https://%1.example/"_s.arg(name),
                                                                        QString(),
                                                                        QString(),
                                                                        QString(),
                                                                        0,
                                                                        200,
                                                                        group));
        site->lastStatusRaw = qint64(status);
        site->lastCode = status == SiteStatus::down ? 503 : 200;
        site->contentError = contentError;
        return site;
    }
    // A group with its colour as a hex string; the card test expects the group's tag to take that
    // colour as a fixed theme colour.
    SiteGroup* group(const QString& name, const QString& hex)
    {
        return store->mainContext().insert(std::make_unique<SiteGroup>(name, 0, hex));
    }
};

// Flattens the content into one list: failures first, prefixed with "panne:", then alerts, each
// followed by "+" when it carries a divider below it. Checking this list covers both the order and
// where the dividers fall.
QStringList incidentsNames(const IncidentsContent& content)
{
    QStringList names;
    for (const IncidentsPanne& panne : content.pannes) {
        names.append(u"panne:"_s + panne.nom);
    }
    for (const IncidentsAlerte& alerte : content.alertes) {
        names.append(alerte.nom + (alerte.separateur ? u"+"_s : QString()));
    }
    return names;
}
} // namespace

TEST(IncidentsCardTest, ContentFollowsTheBackupsAlertsAndFailures)
{
    IncidentsSites s;
    SiteGroup* clients = s.group(u"Clients"_s, u"ff8800"_s);
    Site* down = s.site(u"down"_s, SiteStatus::down, clients);
    Site* warn = s.site(u"warn"_s, SiteStatus::warn);
    Site* failing = s.site(u"failing"_s, SiteStatus::ok, nullptr, u"<b>flux</b> vide"_s);
    // A fixed UTC time, formatted the same way the banner formats the last backup, so the expected
    // lines can be built from it.
    const double stamp = QDateTime(QDate(2026, 3, 1), QTime(9, 15), Qt::UTC).toSecsSinceEpoch();
    const QString dated = vrnFormatted(QDateTime::fromSecsSinceEpoch(qint64(stamp), Qt::UTC), Language::fr);

    struct Case
    {
        const char* name;
        IncidentsSources sources;
        std::optional<QString> ligne; // the banner's line; none: no banner
        std::optional<ThemeColor> teinte{};
        QString action{};
        bool separateurBanniere = false;
        bool toutVaBien = false;
        QStringList rows{};
    };
    // The banner is tinted down when the full backup was never made, and amber when a last date
    // exists. Spaces and tabs count as no destination, so the action becomes setting up the
    // backup, while a string with a line break counts as a destination. A divider after the banner
    // appears only when alerts follow it, not after failures alone, and the all-clear text appears
    // only when nothing at all is listed.
    const Case cases[] = {
        {"nothing overdue, nothing wrong", {}, std::nullopt, {}, {}, false, true},
        {"full backup never made",
         {.backupEnRetard = true, .backupDir = u"/b"_s},
         u"Sauvegarde en retard — dernière : jamais"_s,
         Theme::down(),
         u"Sauvegarder maintenant"_s},
        {"only the Xcode backup overdue",
         {.xcodeBackupEnRetard = true, .sauvegardeLaPlusAncienne = stamp, .backupDir = u"/b"_s},
         u"Sauvegarde en retard — dernière : "_s + dated + u" · Apps Xcode"_s,
         Theme::amber(),
         u"Sauvegarder maintenant"_s},
        {"never made, and Xcode overdue",
         {.backupEnRetard = true, .xcodeBackupEnRetard = true, .backupDir = u"/b"_s},
         u"Sauvegarde en retard — dernière : jamais · Apps Xcode"_s,
         Theme::down(),
         u"Sauvegarder maintenant"_s},
        {"destination of spaces and tabs",
         {.backupEnRetard = true, .sauvegardeLaPlusAncienne = stamp, .backupDir = u" \t "_s},
         u"Sauvegarde en retard — dernière : "_s + dated,
         Theme::amber(),
         u"Configurer la sauvegarde"_s},
        {"a line break is a destination",
         {.backupEnRetard = true, .sauvegardeLaPlusAncienne = stamp, .backupDir = u" \n"_s},
         u"Sauvegarde en retard — dernière : "_s + dated,
         Theme::amber(),
         u"Sauvegarder maintenant"_s},
        {"overdue, failures and alerts",
         {.backupEnRetard = true, .backupDir = u"/b"_s, .alerts = {down, warn}, .contenuEnPanne = {failing}},
         u"Sauvegarde en retard — dernière : jamais"_s,
         Theme::down(),
         u"Sauvegarder maintenant"_s,
         true,
         false,
         {u"panne:failing"_s, u"down+"_s, u"warn"_s}},
        {"overdue with a failure, no alert: no divider",
         {.backupEnRetard = true, .backupDir = u"/b"_s, .contenuEnPanne = {failing}},
         u"Sauvegarde en retard — dernière : jamais"_s,
         Theme::down(),
         u"Sauvegarder maintenant"_s,
         false,
         false,
         {u"panne:failing"_s}},
        {"a failure alone", {.contenuEnPanne = {failing}}, std::nullopt, {}, {}, false, false, {u"panne:failing"_s}},
        {"one alert", {.alerts = {warn}}, std::nullopt, {}, {}, false, false, {u"warn"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IncidentsContent content = incidentsContent(c.sources);
        EXPECT_EQ(content.titre, u"À traiter"_s);
        // Banner presence must match the case first, since the checks below read through the
        // optional.
        ASSERT_EQ(content.banniere.has_value(), c.ligne.has_value());
        if (content.banniere) {
            EXPECT_EQ(content.banniere->ligne, *c.ligne);
            EXPECT_EQ(content.banniere->teinte, *c.teinte);
            EXPECT_EQ(content.banniere->symbole, u"externaldrive.badge.exclamationmark"_s);
            EXPECT_EQ(content.banniere->action, c.action);
            // No launch has run in these cases, so the banner's status line is empty.
            EXPECT_TRUE(content.banniere->statut.isEmpty());
        }
        EXPECT_EQ(content.separateurBanniere, c.separateurBanniere);
        EXPECT_EQ(content.toutVaBien.has_value(), c.toutVaBien);
        if (content.toutVaBien) {
            EXPECT_EQ(*content.toutVaBien, u"Tout est en ordre — aucun incident."_s);
        }
        EXPECT_EQ(incidentsNames(content), c.rows);
    }

    // The rows' texts: outside text unchanged, the issue coloured by status, the group's tag.
    const IncidentsContent content = incidentsContent({.alerts = {down, warn}, .contenuEnPanne = {failing}});
    // The failure's error is kept as given, markup included; escaping is left to the widget that
    // shows it.
    EXPECT_EQ(content.pannes.first().erreur, u"<b>flux</b> vide"_s);
    EXPECT_EQ(content.alertes[0].probleme, down->issueText(Language::fr));
    EXPECT_EQ(content.alertes[0].status, SiteStatus::down);
    EXPECT_EQ(content.alertes[0].groupe, u"Clients"_s);
    // The grouped site's tag takes the group's hex as a fixed colour; the ungrouped warning has no
    // tag at all.
    EXPECT_EQ(content.alertes[0].teinteGroupe, ThemeColor::fixed(u"ff8800"_s));
    EXPECT_EQ(content.alertes[1].status, SiteStatus::warn);
    EXPECT_FALSE(content.alertes[1].groupe.has_value());

    // A launch under way greys the button and keeps the last outcome on show; other languages.
    const IncidentsContent running =
        incidentsContent({.backupEnRetard = true, .backupDir = u"/b"_s, .backupStatut = u"x"_s, .backupEnCours = true});
    // A launch under way greys the banner's action, and the last outcome given in backupStatut
    // stays on show.
    EXPECT_FALSE(running.banniere->actionActive);
    EXPECT_EQ(running.banniere->statut, u"x"_s);
    const IncidentsContent english =
        incidentsContent({.backupEnRetard = true, .xcodeBackupEnRetard = true, .language = Language::en});
    EXPECT_EQ(english.banniere->ligne, u"Backup overdue — last: never · Xcode Apps"_s);
    EXPECT_EQ(english.banniere->action, u"Set up backup"_s);
    // German content with nothing to show falls back to the German all-clear text.
    EXPECT_EQ(incidentsContent({.language = Language::de}).toutVaBien, u"Alles in Ordnung — keine Vorfälle."_s);
}

namespace
{
// The card over its own settings, a session whose owner answers as told, and two backups that record their
// calls and answer with fixed texts.
struct IncidentsFixture
{
    // Fixed destination, key and Xcode folder, so the recorded Xcode call reads the same in every
    // test. The frequency of 7 days decides what "overdue" means for ilYa.
    IncidentsFixture()
    {
        settings.setLanguageChoice(u"fr"_s);
        settings.setBackupDir(u"/sauvegardes"_s);
        settings.setAgePublicKey(u"age1cle"_s);
        settings.setXcodeDir(u"~/Xcode"_s);
        settings.setBackupFrequencyDays(7);
        // The stretch goes in first, so each card inserted at index 0 sits above it, at the top of
        // the window.
        layout->addStretch(1);
        window.resize(700, 500);
    }

    // A timestamp the given number of whole days before now: ilYa(30) is now minus 2,592,000
    // seconds, past the 7-day frequency, while ilYa(1) is well within it.
    double ilYa(int days) const
    {
        return double(QDateTime::currentSecsSinceEpoch() - qint64(days) * 86400);
    }

    // The gate that asks the owner, then the full backup and the Xcode backup replaced by the
    // fixture's recorders below.
    CarteIncidents::Services services(VaultSession& gate)
    {
        return {&gate,
                [this](store::ModelContext&) { return complete(); },
                [this](QString destination, QString cle, QString dossier) {
                    return xcode(destination, cle, dossier);
                }};
    }

    CarteIncidents* card(VaultSession& gate)
    {
        // No site-opening callback; pushed sidebar items are recorded so tests can check where
        // links lead.
        auto* card = new CarteIncidents({store->mainContext(),
                                         settings,
                                         {},
                                         [this](const SidebarItem& item) { pushed.append(item); },
                                         services(gate),
                                         &etat},
                                        &window);
        // Each new card goes to the top of the same window; cards from earlier calls stay below
        // it.
        layout->insertWidget(0, card);
        window.show();
        return card;
    }
    CarteIncidents* card()
    {
        return card(session);
    }

    // Records its call and runs the test's hook, then stamps the full backup as done now. Because
    // of that stamp, the card's next redraw sees the backup as fresh.
    QCoro::Task<QString> complete()
    {
        calls.append(u"complete"_s);
        if (onComplete) {
            onComplete();
        }
        settings.setLastBackupAt(double(QDateTime::currentSecsSinceEpoch()));
        co_return u"Sauvegarde enregistrée : abc1234"_s;
    }
    // Records the three arguments in the order given, so a test can see exactly which destination,
    // key and folder the launch read. It then stamps the Xcode backup as done.
    QCoro::Task<QString> xcode(QString destination, QString cle, QString dossier)
    {
        calls.append(u"xcode %1 %2 %3"_s.arg(destination, cle, dossier));
        settings.setLastXcodeBackupAt(double(QDateTime::currentSecsSinceEpoch()));
        co_return u"2 dépôts sauvegardés (bundles chiffrés)"_s;
    }

    static QPushButton* bouton(CarteIncidents& card)
    {
        // A redraw can leave the old banner's button in the tree until its deletion runs, so a
        // plain findChild could return that stale button.
        for (QPushButton* bouton : card.findChildren<QPushButton*>(u"incidents.sauvegarder"_s)) {
            if (!estJete(*bouton)) {
                return bouton; // not one of a banner drawn before, waiting for its deletion
            }
        }
        return nullptr;
    }
    // Waits until the card reports that no launch is running, whatever its outcome.
    void waitForLaunch(CarteIncidents& card)
    {
        EXPECT_TRUE(processEventsUntil([&card] { return !card.backupEnCours(); }));
    }

    // The temporary folder comes first, since the defaults file lives inside it. One defaults
    // object is shared by the settings and the collapsed-card state.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(u"defaults.plist"_s)};
    AppSettings settings{defaults};
    CartesRepliees etat{defaults};
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    FakeOwnerAuthenticator owner;
    VirtualClock clock;
    // A session whose owner answers at once, on the virtual clock, with a fixed language.
    VaultSession session{{&owner,
                          &clock,
                          [] { return qint64(0); },
                          [] {
                              return Language::fr;
                          }}};
    QStringList calls;
    // Empty by default; a test sets it to act from inside the full backup.
    std::function<void()> onComplete;
    QList<SidebarItem> pushed;
    QWidget window;
    // The layout is parented to the window, which owns and deletes it.
    QVBoxLayout* layout = new QVBoxLayout(&window);
};
} // namespace

TEST(IncidentsCardTest, LaunchRunsWhatIsOverdueInOrderAndJoinsTheTexts)
{
    struct Case
    {
        const char* name;
        // -1 stands for a full backup never made, which is stored as a stamp of 0.
        int fullDaysAgo; // -1: never
        int xcodeDaysAgo;
        QStringList calls;
        QString statut;
    };
    const QString full = u"Sauvegarde enregistrée : abc1234"_s;
    const QString xcode = u"2 dépôts sauvegardés (bundles chiffrés)"_s;
    const QString xcodeCall = u"xcode /sauvegardes age1cle ~/Xcode"_s;
    // One day ago is within the 7-day frequency, so that backup is not overdue; thirty days ago is
    // past it.
    const Case cases[] = {
        {"both overdue: the full one first", -1, 30, {u"complete"_s, xcodeCall}, full + u" · "_s + xcode},
        {"only Xcode overdue: only it runs", 1, 30, {xcodeCall}, xcode},
        {"only the full one overdue", 30, 1, {u"complete"_s}, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IncidentsFixture f;
        f.settings.setLastBackupAt(c.fullDaysAgo < 0 ? 0 : f.ilYa(c.fullDaysAgo));
        f.settings.setLastXcodeBackupAt(f.ilYa(c.xcodeDaysAgo));
        CarteIncidents* card = f.card();
        ASSERT_TRUE(card->content().banniere.has_value());
        QPushButton* bouton = IncidentsFixture::bouton(*card);
        ASSERT_NE(bouton, nullptr);
        // Both destination and key are set, so the banner offers to back up now, not to set up.
        EXPECT_EQ(bouton->text(), u"Sauvegarder maintenant"_s);
        QTest::mouseClick(bouton, Qt::LeftButton);
        f.waitForLaunch(*card);
        // A single owner prompt covers the whole launch, even when both backups run.
        EXPECT_EQ(f.owner.prompts.size(), 1);
        EXPECT_EQ(f.calls, c.calls);
        // The outcomes are joined with " · " in the order the backups ran.
        EXPECT_EQ(card->backupStatut(), c.statut);
        EXPECT_FALSE(card->content().banniere.has_value()) << "both stamps are fresh: the banner goes";
    }
}

TEST(IncidentsCardTest, LaunchReadsTheSettingsAgainAndFallsBackToTheFullBackup)
{
    {
        // The full backup moved the destination: the Xcode one gets the new value, unchanged.
        IncidentsFixture f;
        f.settings.setLastBackupAt(0);
        f.settings.setLastXcodeBackupAt(f.ilYa(30));
        // The hook moves the destination in the middle of the full backup. In the expected call,
        // the three spaces are the argument separator plus the two leading spaces of the new
        // value.
        f.onComplete = [&f] {
            f.settings.setBackupDir(u"  /ailleurs "_s);
        };
        CarteIncidents* card = f.card();
        // Launches directly, without the button, so the test does not depend on how the banner is
        // drawn.
        card->lancerSauvegardeCoffre();
        f.waitForLaunch(*card);
        EXPECT_EQ(f.calls, (QStringList{u"complete"_s, u"xcode   /ailleurs  age1cle ~/Xcode"_s}));
    }
    {
        // Nothing overdue any more when the owner has answered: the full backup runs all the same.
        IncidentsFixture f;
        // Both stamps are one day old, so nothing is overdue and no banner is drawn.
        f.settings.setLastBackupAt(f.ilYa(1));
        f.settings.setLastXcodeBackupAt(f.ilYa(1));
        CarteIncidents* card = f.card();
        EXPECT_FALSE(card->content().banniere.has_value());
        EXPECT_EQ(card->content().toutVaBien, u"Tout est en ordre — aucun incident."_s);
        card->lancerSauvegardeCoffre();
        f.waitForLaunch(*card);
        EXPECT_EQ(f.calls, QStringList{u"complete"_s});
        EXPECT_EQ(card->backupStatut(), u"Sauvegarde enregistrée : abc1234"_s);
    }
}

TEST(IncidentsCardTest, RefusedOwnerRunsNothingAndGivesTheButtonBack)
{
    // A refusal and a failed authentication are expected to read the same to the user.
    for (const OwnerAuthenticator::Answer answer :
         {OwnerAuthenticator::Answer::refused, OwnerAuthenticator::Answer::failed}) {
        IncidentsFixture f;
        f.settings.setLastBackupAt(0);
        // Queues one answer for the owner's only prompt.
        f.owner.answers.push_back(answer);
        CarteIncidents* card = f.card();
        QTest::mouseClick(IncidentsFixture::bouton(*card), Qt::LeftButton);
        f.waitForLaunch(*card);
        EXPECT_TRUE(f.calls.isEmpty());
        EXPECT_EQ(card->backupStatut(), u"Authentification refusée."_s);
        ASSERT_TRUE(card->content().banniere.has_value()) << "nothing was backed up: the banner stays";
        EXPECT_EQ(card->content().banniere->statut, u"Authentification refusée."_s);
        QPushButton* bouton = IncidentsFixture::bouton(*card);
        ASSERT_NE(bouton, nullptr);
        // The launch has ended, so the button is enabled again for another try.
        EXPECT_TRUE(bouton->isEnabled());
        auto* statut = card->findChild<QLabel*>(u"incidents.banniere.statut"_s);
        ASSERT_NE(statut, nullptr);
        EXPECT_EQ(statut->text(), u"Authentification refusée."_s);
    }
}

TEST(IncidentsCardTest, ASecondPressWaitsAndTheLaunchOutlivesTheCard)
{
    IncidentsFixture f;
    f.settings.setLastBackupAt(0);
    f.settings.setLastXcodeBackupAt(f.ilYa(1));
    // This owner answers only after the virtual clock advances, which keeps the launch waiting on
    // the prompt.
    DelayedOwnerAuthenticator slowOwner(f.clock);
    VaultSession slowSession{{&slowOwner,
                              &f.clock,
                              [] { return qint64(0); },
                              [] {
                                  return Language::fr;
                              }}};
    {
        CarteIncidents* card = f.card(slowSession);
        QPushButton* bouton = IncidentsFixture::bouton(*card);
        QTest::mouseClick(bouton, Qt::LeftButton);
        // The launch is still waiting on the owner, so it already counts as running.
        EXPECT_TRUE(card->backupEnCours());
        // Found again, since the redraw for the running state can replace the banner's button.
        bouton = IncidentsFixture::bouton(*card);
        EXPECT_FALSE(bouton->isEnabled()) << "greyed at once";
        card->lancerSauvegardeCoffre(); // a press that got through all the same
        // The second launch did not ask the owner again; only one prompt is pending.
        EXPECT_EQ(slowOwner.prompts, 1);
        // One second on the virtual clock lets the delayed owner answer.
        f.clock.advance(1s);
        f.waitForLaunch(*card);
        // The second press ran no second full backup.
        EXPECT_EQ(f.calls, QStringList{u"complete"_s});
        EXPECT_TRUE(IncidentsFixture::bouton(*card) == nullptr) << "backed up: no banner, no button";
        delete card;
    }
    {
        // The window is rebuilt while the owner is asked: the backup still runs, and nothing touches the card.
        f.settings.setLastBackupAt(0);
        f.calls.clear();
        CarteIncidents* card = f.card(slowSession);
        card->lancerSauvegardeCoffre();
        // The card is deleted while the owner has not answered yet.
        delete card;
        f.clock.advance(1s);
        // The launch outlives the card: once the owner answers, the full backup is still called.
        EXPECT_TRUE(processEventsUntil([&f] { return !f.calls.isEmpty(); }));
        EXPECT_EQ(f.calls, QStringList{u"complete"_s});
    }
}

TEST(IncidentsCardTest, DrawsBannerDividerFailuresThenAlertsAndOpensThem)
{
    IncidentsFixture f;
    IncidentsSites s;
    Site* down = s.site(u"down"_s, SiteStatus::down, s.group(u"G"_s, u"3366ff"_s));
    Site* warn = s.site(u"warn"_s, SiteStatus::warn);
    Site* failing = s.site(u"failing"_s, SiteStatus::ok, nullptr, u"<i>no posts</i>"_s);
    QList<Site*> opened;
    f.settings.setLastBackupAt(0);
    // Unlike the fixture's card, this one records the sites it is asked to open.
    auto* card = new CarteIncidents({f.store->mainContext(),
                                     f.settings,
                                     [&opened](Site& site) { opened.append(&site); },
                                     [&f](const SidebarItem& item) { f.pushed.append(item); },
                                     f.services(f.session),
                                     &f.etat},
                                    &f.window);
    card->afficher({down, warn}, {failing});
    f.layout->insertWidget(0, card);
    f.window.show();

    // The card's column, in order.
    QLayout* column = card->findChild<CarteRepliable*>()->contenu()->layout();
    QStringList order;
    for (int index = 0; index < column->count(); ++index) {
        QWidget* widget = column->itemAt(index)->widget();
        // The dividers are the only unnamed widgets in the column.
        order.append(widget->objectName().isEmpty() ? u"divider"_s : widget->objectName());
    }
    // The banner, then a divider because alerts follow, then the failure, then the two alerts with
    // a divider between them.
    EXPECT_EQ(order,
              (QStringList{u"incidents.banniere"_s,
                           u"divider"_s,
                           u"incidents.contenu"_s,
                           u"incidents.alerte"_s,
                           u"divider"_s,
                           u"incidents.alerte"_s}));
    auto* failure = column->itemAt(2)->widget();
    // The detail label keeps the full error text, markup included, even when it is elided for
    // display.
    EXPECT_EQ(failure->findChild<LibelleElide*>(u"detail"_s)->texteEntier(), u"<i>no posts</i>"_s);
    // The name label is plain text, so a site name is never read as markup.
    EXPECT_EQ(failure->findChild<QLabel*>(u"nom"_s)->textFormat(), Qt::PlainText);
    // Only the grouped down site carries a group tag.
    EXPECT_NE(column->itemAt(3)->widget()->findChild<QWidget*>(u"groupe"_s), nullptr);
    EXPECT_EQ(column->itemAt(5)->widget()->findChild<QWidget*>(u"groupe"_s), nullptr);

    QTest::mouseClick(failure, Qt::LeftButton);
    QTest::mouseClick(column->itemAt(5)->widget(), Qt::LeftButton);
    // The failure row and the last alert open their sites in click order.
    EXPECT_EQ(opened, (QList<Site*>{failing, warn}));

    // Without a destination, the link to the settings stands in for the button.
    f.settings.setBackupDir(u"   "_s);
    card->afficher({down, warn}, {failing});
    EXPECT_EQ(IncidentsFixture::bouton(*card), nullptr);
    auto* lien = card->findChild<QPushButton*>(u"incidents.configurer"_s);
    ASSERT_NE(lien, nullptr);
    EXPECT_EQ(lien->text(), u"Configurer la sauvegarde"_s);
    QTest::mouseClick(lien, Qt::LeftButton);
    EXPECT_EQ(f.pushed, QList<SidebarItem>{SidebarItem::section(AppSection::settings)});
}

namespace
{
// The card's rows as shown: each row's object name (or "divider") with its site's name.
QStringList incidentsShownRows(CarteIncidents& card)
{
    // Each row's object name, plus its name label's text when it has one, so two cards can be
    // compared by what they show rather than by widget identity.
    QLayout* column = card.findChild<CarteRepliable*>()->contenu()->layout();
    QStringList rows;
    for (int index = 0; index < column->count(); ++index) {
        QWidget* widget = column->itemAt(index)->widget();
        const auto* nom = widget->findChild<QLabel*>(u"nom"_s);
        rows.append((widget->objectName().isEmpty() ? u"divider"_s : widget->objectName())
                    + (nom ? u" "_s + nom->text() : QString()));
    }
    return rows;
}

// The row widgets themselves, so a test can tell which ones survived a redraw.
QList<QWidget*> incidentsRowWidgets(CarteIncidents& card)
{
    QLayout* column = card.findChild<CarteRepliable*>()->contenu()->layout();
    QList<QWidget*> widgets;
    for (int index = 0; index < column->count(); ++index) {
        widgets.append(column->itemAt(index)->widget());
    }
    return widgets;
}
} // namespace

TEST(IncidentsCardTest, ARedrawRebuildsOnlyTheRowsThatChanged)
{
    const struct
    {
        const char* name;
        std::function<void(Site* renamed)> change;
        bool dropFirstWarning;
        bool backupDone;
        qsizetype rebuilt; // rows made anew; every other row stays the same widget
    } cases[] = {
        {"one failing site renamed", [](Site* renamed) { renamed->name = u"renommé"_s; }, false, false, 1},
        {"an alert in the middle goes", nullptr, true, false, 0},
        {"the backup is done: the banner and its divider go", nullptr, false, true, 0},
        {"nothing changed", nullptr, false, false, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        IncidentsFixture f;
        IncidentsSites s;
        Site* down = s.site(u"down"_s, SiteStatus::down);
        Site* warn1 = s.site(u"warn1"_s, SiteStatus::warn);
        Site* warn2 = s.site(u"warn2"_s, SiteStatus::warn);
        Site* failing1 = s.site(u"failing1"_s, SiteStatus::ok, nullptr, u"vide"_s);
        Site* failing2 = s.site(u"failing2"_s, SiteStatus::ok, nullptr, u"vide"_s);
        f.settings.setLastBackupAt(0);
        CarteIncidents* card = f.card();
        card->afficher({down, warn1, warn2}, {failing1, failing2});
        const QList<QWidget*> before = incidentsRowWidgets(*card);

        if (row.change) {
            row.change(failing2);
        }
        if (row.backupDone) {
            f.settings.setLastBackupAt(double(QDateTime::currentSecsSinceEpoch()));
            f.settings.setLastXcodeBackupAt(double(QDateTime::currentSecsSinceEpoch()));
        }
        // When the first warning is dropped, the alerts become down and warn2.
        const QList<Site*> alerts = row.dropFirstWarning ? QList<Site*>{down, warn2} : QList<Site*>{down, warn1, warn2};
        card->afficher(alerts, {failing1, failing2});

        // Drawn in place, the card shows what a card drawn afresh shows.
        CarteIncidents* fresh = f.card();
        fresh->afficher(alerts, {failing1, failing2});
        EXPECT_EQ(incidentsShownRows(*card), incidentsShownRows(*fresh));
        qsizetype made = 0;
        // A widget counts as made when it was not among the rows before the redraw.
        for (QWidget* widget : incidentsRowWidgets(*card)) {
            made += before.contains(widget) ? 0 : 1;
        }
        EXPECT_EQ(made, row.rebuilt);
    }
}
