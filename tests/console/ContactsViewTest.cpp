/*
 * Widget tests of ContactsView against a FakeHttpServer on loopback. The fixture stores the
 * console address and token, gives the console a VirtualClock, and serves a four-entry directory
 * on GET and an ok acknowledgement on POST. Each view gets an Environment with the console, the
 * shared service-switch setting, a copy callback that records text and a no-op. The tests cover
 * loading into the list and the console's cache, failed loads, subscription toggles that lock
 * every row of the address until the answer, the unconfigured notice, the switch shared through
 * the defaults, and drawing in both appearances.
 */
#include "console/contacts/ContactsView.h"

#include "app/window/AppAppearance.h"
#include "console/Console.h"
#include "console/contacts/ContactRowList.h"
#include "console/contacts/ReglageContactsService.h"
#include "console/kit/ConsoleAbsente.h"
#include "console/kit/RienAMontrer.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/text/json/Json.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
QJsonObject contactsVuePersonne(const QString& courriel,
                                const QString& site,
                                const QString& statut,
                                bool abonne = false,
                                bool service = false)
{
    return QJsonObject{{u"source"_s, u"wordpress"_s},
                       {u"site"_s, site},
                       {u"identifiant"_s, courriel.section(u'@', 0, 0)},
                       {u"nom"_s, u"Nom de "_s + courriel.section(u'@', 0, 0)},
                       {u"courriel"_s, courriel},
                       {u"statut"_s, statut},
                       {u"inscrit"_s, u"2024-03-02"_s},
                       {u"abonne"_s, abonne},
                       {u"service"_s, service}};
}

QByteArray contactsVueAnnuaire(const QJsonArray& gens)
{
    // Compact JSON of an object whose "gens" member holds the entries, the reply shape the GET
    // route serves.
    return QJsonDocument(QJsonObject{{u"gens"_s, gens}}).toJson(QJsonDocument::Compact);
}

// A contacts screen against a loopback endpoint at /console.php, with the token "s3cret" in a memory keychain,
// its switch in a private defaults file and the copies recorded.
class ContactsVue : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server listens before its URL is written into the settings, so the address the
        // console uses points at a listening server.
        ASSERT_TRUE(server.listen());
        // The language is kept so TearDown can restore it, since the settings object is shared
        // between tests.
        langueAvant = AppSettings::shared().languageChoice();
        AppSettings::shared().setLanguageChoice(u"en"_s);
        AppSettings::shared().setConsoleURL(server.url(u"/console.php"_s).toString());
        ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
        console.setClock(&clock);
        // Two entries share an address on different sites, one is an administrator already
        // subscribed and one is a service account. With the switch off this gives 3 rows and 2
        // people.
        server.on("GET",
                  u"/console.php"_s,
                  FakeResponse::ok(contactsVueAnnuaire(
                      {contactsVuePersonne(u"Same@example.com"_s, u"s1"_s, u"customer"_s),
                       contactsVuePersonne(u"alice@example.com"_s, u"s1"_s, u"administrator"_s, true),
                       contactsVuePersonne(u"same@example.com"_s, u"s2"_s, u"subscriber"_s),
                       contactsVuePersonne(u"support@host.example"_s, u"s1"_s, u"subscriber"_s, false, true)})));
        server.on("POST", u"/console.php"_s, FakeResponse::ok(R"({"ok":true})"));
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        AppSettings::shared().setLanguageChoice(langueAvant);
        // The address is cleared so a later test starts unconfigured unless it sets one.
        AppSettings::shared().setConsoleURL(QString());
    }

    ContactsView::Environment environment()
    {
        // Recording copies through the callback lets a test tell the row's copy button apart from
        // a copy that goes through the system pasteboard.
        return {console,
                reglage,
                [this](const QString& texte) { copies.append(texte); },
                [] {
                }};
    }
    void charger(ContactsView& vue)
    {
        // waitFor runs the event loop until the load coroutine ends.
        QCoro::waitFor(vue.charger());
    }
    // The rows of `vue` whose address is `courriel` (any case).
    QList<int> rangsDe(const ContactsView& vue, const QString& courriel)
    {
        QList<int> rangs;
        for (int rang = 0; rang < vue.liste().rows().rowCount(); ++rang) {
            if (vue.liste().rows().personneAt(rang)->courriel.compare(courriel, Qt::CaseInsensitive) == 0) {
                rangs.append(rang);
            }
        }
        return rangs;
    }
    QList<FakeRequest> posts() const
    {
        QList<FakeRequest> posts = server.requests();
        // Loads are recorded too, so only POST requests are kept.
        posts.removeIf([](const FakeRequest& request) { return request.method != "POST"; });
        return posts;
    }

    // Members are built in declaration order and destroyed in reverse. The keychain and guard
    // therefore exist before the Console and outlive it, and the temporary folder exists before
    // the defaults file inside it.
    MemoryKeychain memory;
    KeychainGuard guard{&memory};
    FakeHttpServer server;
    VirtualClock clock;
    Console console;
    QTemporaryDir dossier;
    UserDefaults defaults{dossier.filePath(u"defaults.plist"_s)};
    ReglageContactsService reglage{defaults};
    QStringList copies;
    QString langueAvant;
};
} // namespace

TEST_F(ContactsVue, ALoadReplacesTheListAndTheConsoleCache)
{
    ContactsView vue(std::nullopt, environment());
    // Fatal mode aborts as soon as the row model breaks a model rule while the load replaces its
    // rows.
    QAbstractItemModelTester tester(&vue.liste().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(console.configuree());
    charger(vue);
    EXPECT_EQ(server.requests().last().query(), "a=annuaire");
    EXPECT_EQ(vue.annuaire().gens().size(), 4);
    EXPECT_EQ(console.annuaireCache(), vue.annuaire().gens());
    EXPECT_EQ(vue.liste().rows().rowCount(), 3); // the service account is hidden
    EXPECT_FALSE(vue.findChild<QLabel*>(u"errorLabel"_s)->isVisibleTo(&vue));
    // Three visible accounts, where "Same" and "same" count as one address, make 2 people.
    EXPECT_EQ(vue.findChild<QLabel*>(u"countsLabel"_s)->text(), u"3 accounts · 2 people"_s);
    EXPECT_EQ(vue.findChild<QCheckBox*>(u"serviceSwitch"_s)->text(), u"1 service accounts hidden"_s);
    EXPECT_FALSE(vue.findChild<RienAMontrer*>(u"emptyBlock"_s)->isVisibleTo(&vue));
}

TEST_F(ContactsVue, AFailedLoadKeepsTheListAndTheCacheAndShowsTheServersText)
{
    ContactsView vue(std::nullopt, environment());
    charger(vue);
    const QList<Personne> avant = vue.annuaire().gens();
    // The route is replaced only after a successful first load, so the second load fails against a
    // known list.
    server.on("GET", u"/console.php"_s, FakeResponse::withStatus(500, R"({"erreur":"Base <b>indisponible</b>"})"));
    charger(vue);
    EXPECT_EQ(vue.annuaire().gens(), avant);
    EXPECT_EQ(console.annuaireCache(), avant);
    EXPECT_EQ(vue.liste().rows().rowCount(), 3);
    auto* erreur = vue.findChild<QLabel*>(u"errorLabel"_s);
    EXPECT_TRUE(erreur->isVisibleTo(&vue));
    EXPECT_EQ(erreur->text(), u"Base <b>indisponible</b>"_s);
    // Plain-text format makes the server's markup show as literal text instead of being rendered.
    EXPECT_EQ(erreur->textFormat(), Qt::PlainText);
    EXPECT_TRUE(vue.findChild<QPushButton*>(u"reloadButton"_s)->isEnabled());
}

TEST_F(ContactsVue, TheCheckBoxSendsTheChangeAndHoldsEveryBoxOfTheAddressUntilTheAnswer)
{
    ContactsView vue(std::nullopt, environment());
    vue.resize(1000, 600);
    vue.show();
    // No explicit load is made here; the wait relies on showing the view to fill the directory.
    ASSERT_TRUE(processEventsUntil([&] { return !vue.annuaire().isEmpty(); }));
    const QList<int> memes = rangsDe(vue, u"same@example.com"_s);
    ASSERT_EQ(memes.size(), 2);
    const int alice = rangsDe(vue, u"alice@example.com"_s).value(0);

    // The click lands on the checkbox part of the first "same" row. The in-flight key is the
    // lower-cased address, and every row with it is disabled.
    vue.liste().clickAt(vue.liste().partsAt(memes[0]).caseACocher.center().toPoint());
    EXPECT_TRUE(vue.etat().enVol.contains(u"same@example.com"_s));
    for (const int rang : memes) {
        EXPECT_FALSE(vue.liste().rows().rowAt(rang).caseActive);
    }
    EXPECT_TRUE(vue.liste().rows().rowAt(alice).caseActive);

    ASSERT_TRUE(processEventsUntil([&] { return vue.etat().enVol.isEmpty(); }));
    ASSERT_EQ(posts().size(), 1);
    const FakeRequest post = posts().first();
    EXPECT_EQ(post.query(), "a=abonnement");
    // The body carries the row's own casing, its name, the new state and an origin of source and
    // site.
    const Result<QJsonObject> corps = json::parseObject(post.body);
    ASSERT_TRUE(corps.ok());
    EXPECT_EQ(*corps,
              (QJsonObject{{u"courriel"_s, u"Same@example.com"_s},
                           {u"nom"_s, u"Nom de Same"_s},
                           {u"abonne"_s, true},
                           {u"origine"_s, u"wordpress · s1"_s}}));
    // The server keeps one subscription per address: both entries show it.
    for (const int rang : rangsDe(vue, u"same@example.com"_s)) {
        EXPECT_TRUE(vue.liste().rows().rowAt(rang).abonne);
        EXPECT_TRUE(vue.liste().rows().rowAt(rang).caseActive);
    }
    EXPECT_TRUE(vue.liste().rows().rowAt(alice).abonne); // subscribed from the start, untouched
}

TEST_F(ContactsVue, ARefusedChangePutsTheBoxBackAndShowsTheServersText)
{
    // An HTTP error status and an acknowledgement of false must both lead to the same outcome.
    const std::pair<const char*, FakeResponse> refus[] = {
        {"an error status", FakeResponse::withStatus(500, R"({"erreur":"Refus"})")},
        {"acknowledged false", FakeResponse::ok(R"({"ok":false,"erreur":"Refus"})")},
    };
    for (const auto& [nom, reponse] : refus) {
        SCOPED_TRACE(nom);
        // The POST reply is set before each view is made, so the load still uses the fixture's
        // GET.
        server.on("POST", u"/console.php"_s, reponse);
        ContactsView vue(std::nullopt, environment());
        charger(vue);
        const int alice = rangsDe(vue, u"alice@example.com"_s).value(0);
        ASSERT_TRUE(vue.liste().rows().rowAt(alice).abonne);
        QAbstractItemModelTester tester(&vue.liste().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // This asks to unsubscribe alice, who starts subscribed. The refusal must leave the box
        // checked and enabled.
        QCoro::waitFor(vue.basculer(*vue.liste().rows().personneAt(alice), false));
        EXPECT_TRUE(vue.liste().rows().rowAt(alice).abonne);
        EXPECT_TRUE(vue.liste().rows().rowAt(alice).caseActive);
        EXPECT_EQ(vue.findChild<QLabel*>(u"errorLabel"_s)->text(), u"Refus"_s);
        EXPECT_TRUE(vue.etat().enVol.isEmpty());
    }
}

TEST_F(ContactsVue, AChangeForAnAddressAlreadyInFlightSendsNothing)
{
    ContactsView vue(std::nullopt, environment());
    charger(vue);
    const QList<int> memes = rangsDe(vue, u"same@example.com"_s);
    ASSERT_EQ(memes.size(), 2);
    // detach starts the first change without waiting. The second, on the other row of the same
    // address, finds it in flight and sends nothing, so both rows end in the first change's state.
    async::detach(vue.basculer(*vue.liste().rows().personneAt(memes[0]), true));
    QCoro::waitFor(vue.basculer(*vue.liste().rows().personneAt(memes[1]), false)); // returns at once
    ASSERT_TRUE(processEventsUntil([&] { return vue.etat().enVol.isEmpty(); }));
    EXPECT_EQ(posts().size(), 1);
    for (const int rang : memes) {
        EXPECT_TRUE(vue.liste().rows().rowAt(rang).abonne); // the first change's state
    }
}

TEST_F(ContactsVue, TheCopyButtonCopiesTheAddress)
{
    ContactsView vue(std::nullopt, environment());
    vue.resize(1000, 600);
    charger(vue);
    vue.show();
    const int alice = rangsDe(vue, u"alice@example.com"_s).value(0);
    vue.liste().clickAt(vue.liste().partsAt(alice).copie.center().toPoint());
    EXPECT_EQ(copies, QStringList({u"alice@example.com"_s}));

    // The address line can be taken as selected text would: pick the row, then copy.
    QWidget* viewport = vue.liste().viewport();
    // Clicking the address line selects the row, and Ctrl+C copies through the system pasteboard
    // instead of the recorded callback.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, vue.liste().partsAt(alice).courriel.center().toPoint());
    QTest::keyClick(&vue.liste(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Pasteboard::general().string(), u"alice@example.com"_s);
    EXPECT_EQ(copies.size(), 1) << "a plain copy, not the cleared one";
}

TEST_F(ContactsVue, NotConfiguredShowsOnlyTheNoticeAndTheLoadItStartsFails)
{
    // A blank address makes the console unconfigured. Showing the view still ends its load with an
    // error and sends no request.
    AppSettings::shared().setConsoleURL(u" \t"_s);
    ContactsView vue(u"s1"_s, environment());
    vue.resize(900, 600);
    vue.show();
    EXPECT_TRUE(vue.findChild<ConsoleAbsente*>()->isVisible());
    EXPECT_FALSE(vue.findChild<QWidget*>(u"contactsCorps"_s)->isVisible());
    ASSERT_TRUE(processEventsUntil([&] { return !vue.etat().chargement; }));
    EXPECT_TRUE(vue.etat().erreur.has_value());
    EXPECT_TRUE(server.requests().isEmpty());

    // Setting the address brings the list back.
    AppSettings::shared().setConsoleURL(server.url(u"/console.php"_s).toString());
    EXPECT_FALSE(vue.findChild<ConsoleAbsente*>()->isVisible());
    EXPECT_TRUE(vue.findChild<QWidget*>(u"contactsCorps"_s)->isVisible());
}

TEST_F(ContactsVue, TheServiceSwitchIsSharedByEveryScreenAndKeptInTheDefaults)
{
    EXPECT_FALSE(reglage.valeur());
    // Both views share the fixture's setting. The s1 view shows 2 rows (Same and alice) until the
    // switch in the other view is clicked, and then 3, with the service account.
    ContactsView une(std::nullopt, environment());
    ContactsView autre(u"s1"_s, environment());
    charger(une);
    charger(autre);
    EXPECT_EQ(autre.liste().rows().rowCount(), 2);
    une.show();
    une.findChild<QCheckBox*>(u"serviceSwitch"_s)->click();
    EXPECT_TRUE(autre.findChild<QCheckBox*>(u"serviceSwitch"_s)->isChecked());
    EXPECT_EQ(autre.findChild<QCheckBox*>(u"serviceSwitch"_s)->text(), u"Service accounts"_s);
    EXPECT_EQ(autre.liste().rows().rowCount(), 3);
    EXPECT_EQ(defaults.value(u"vrn.contactsService"_s), QVariant(true));
    EXPECT_TRUE(ReglageContactsService(defaults).valeur());
}

TEST(ReglageContactsService, ReadsOffWhenAbsentOrNotABoolean)
{
    QTemporaryDir dossier;
    UserDefaults defaults(dossier.filePath(u"defaults.plist"_s));
    // Only a stored boolean true reads as on. A missing value and the string "true" both read as
    // off.
    EXPECT_FALSE(ReglageContactsService(defaults).valeur());
    ASSERT_TRUE(defaults.setValue(u"vrn.contactsService"_s, u"true"_s).ok());
    EXPECT_FALSE(ReglageContactsService(defaults).valeur());
    ASSERT_TRUE(defaults.setValue(u"vrn.contactsService"_s, true).ok());
    EXPECT_TRUE(ReglageContactsService(defaults).valeur());
}

// The notice, and a directory with badges, a hidden count and an error line, drawn in each appearance with
// its backdrop and its error line in that appearance's colours; saved for a person to look at when
// VARNETHOLM_SCREENSHOTS names a folder.
TEST_F(ContactsVue, TheNoticeAndTheDirectoryDrawInBothAppearances)
{
    // Screenshots are saved only when this variable names a folder; otherwise the drawing checks
    // still run.
    const QString dossierImages = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> apparences[] = {{"clair", Appearance::light},
                                                             {"sombre", Appearance::dark}};
    for (const auto& [choix, apparence] : apparences) {
        AppSettings::shared().setApparenceChoix(QLatin1String(choix));
        for (const bool configuree : {false, true}) {
            SCOPED_TRACE(std::string(choix) + (configuree ? " directory" : " notice"));
            AppSettings::shared().setConsoleURL(configuree ? server.url(u"/console.php"_s).toString() : QString());
            QWidget fenetre;
            fenetre.resize(1100, 560);
            auto* layout = new QVBoxLayout(&fenetre);
            layout->setContentsMargins(0, 0, 0, 0);
            AppAppearance suiveur(AppSettings::shared(), nullptr);
            suiveur.follow(fenetre);
            auto* vue = new ContactsView(std::nullopt, environment(), &fenetre);
            layout->addWidget(vue);
            if (configuree) {
                charger(*vue);
                // The POST is refused so the drawn directory includes an error line.
                server.on("POST", u"/console.php"_s, FakeResponse::withStatus(500, R"({"erreur":"Refus"})"));
                QCoro::waitFor(vue->basculer(vue->annuaire().gens().first(), true));
            }
            fenetre.show();
            ASSERT_TRUE(processEventsUntil([vue] { return !vue->etat().chargement; }));
            // Pending layout requests are flushed so the geometry is final before painting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QImage image = fakes::paintedImage(fenetre);
            // The pixel is taken near the bottom middle of the view, below the rows, and must be
            // the night backdrop resolved for this appearance.
            const QColor fond = image.pixelColor(vue->mapTo(&fenetre, QPoint(vue->width() / 2, vue->height() - 4)));
            EXPECT_TRUE(fakes::near(fond, Theme::night().resolved(apparence))) << fond.name().toStdString();
            auto* erreur = vue->findChild<QLabel*>(u"errorLabel"_s);
            EXPECT_EQ(erreur->isVisible(), configuree);
            if (configuree) {
                const QRect zone(erreur->mapTo(&fenetre, QPoint(0, 0)), erreur->size());
                // More than 10 pixels within tolerance 16 of the down colour show the error line
                // is drawn in that appearance's colour.
                EXPECT_GT(fakes::pixelsNear(image.copy(zone), Theme::down().resolved(apparence), 16), 10);
                EXPECT_EQ(vue->liste().rows().rowCount(), 3);
            }
            if (!dossierImages.isEmpty()) {
                QDir().mkpath(dossierImages);
                fenetre.grab().save(QDir(dossierImages)
                                        .filePath(u"contacts-%1-%2.png"_s.arg(configuree ? u"annuaire"_s : u"absente"_s,
                                                                              QLatin1String(choix))));
            }
        }
    }
    // The appearance choice lives in the shared settings, so the test sets it back when it ends.
    AppSettings::shared().setApparenceChoix(u"sombre"_s);
}
