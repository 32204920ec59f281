/*
 * Drives the helpdesk screen end to end against a loopback HTTP server for the console's /c.php
 * queries and a second server for the drafting API. It checks which queries go out, in what order
 * and with which JSON bodies, and how the view's state and widgets react. The fixture keeps
 * secrets in an in-memory keychain, points the shared settings at the server and resets the
 * Presenter, whose scripted choices answer each confirmation dialog. resume() must run first in
 * each case: requetes() and corps() only read requests made after it. Several tests make a server
 * handler open another conversation mid-request to check that late answers are dropped.
 */
#include "console/tickets/HelpdeskView.h"

#include "app/window/AppAppearance.h"
#include "console/Console.h"
#include "console/kit/ChoixBoite.h"
#include "console/kit/ConsoleAbsente.h"
#include "console/kit/RienAMontrer.h"
#include "console/tickets/HelpdeskFil.h"
#include "console/tickets/HelpdeskListe.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/async/Detach.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/text/json/Json.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "writing/WritingFakes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The blog's domain is the bare example.org while other instances get a subdomain, which is why
// the pinned blog's title ends in "— example.org".
QJsonObject helpdeskVueBoite(const QString& instance, qint64 boiteID, const QString& nom)
{
    return {{u"instance"_s, instance},
            {u"boite_id"_s, boiteID},
            {u"boite"_s, nom},
            {u"courriel"_s, u"aide@"_s + instance + u".example.org"_s},
            {u"domaine"_s, instance == u"blog"_s ? u"example.org"_s : instance + u".example.org"_s},
            {u"conversations"_s, 2}};
}

// Every row has status 1, the same last reply time and the same customer, so rows differ only by
// id, number and subject.
QJsonObject helpdeskVueTicket(qint64 id, qint64 numero, const QString& sujet)
{
    return {{u"id"_s, id},
            {u"number"_s, numero},
            {u"subject"_s, sujet},
            {u"status"_s, 1},
            {u"last_reply_at"_s, u"2026-02-03 09:10:11"_s},
            {u"client"_s, u"Ana"_s},
            {u"courriel"_s, u"ana@example.org"_s},
            {u"boite"_s, u"Blog"_s}};
}

QByteArray helpdeskVueJson(const QJsonObject& objet)
{
    return QJsonDocument(objet).toJson(QJsonDocument::Compact);
}

FakeResponse helpdeskVueListe(const QJsonArray& tickets)
{
    return FakeResponse::ok(helpdeskVueJson({{u"tickets"_s, tickets}}));
}

// The thread of ticket `id`: a customer's "Bonjour" and an agent's "Merci" signed Zoé.
FakeResponse helpdeskVueFil(qint64 id, const QString& prefixe = QString())
{
    // Message ids derive from the ticket id (ticket 2 gives 21 and 22), so two threads never share
    // ids, and the prefix tells ticket 2's thread ("B: Bonjour") from ticket 1's.
    const QJsonArray messages{
        QJsonObject{{u"id"_s, id * 10 + 1},
                    {u"body"_s, prefixe + u"Bonjour"_s},
                    {u"created_at"_s, u"2026-02-03 09:10:11"_s}},
        QJsonObject{{u"id"_s, id * 10 + 2},
                    {u"body"_s, prefixe + u"Merci"_s},
                    {u"created_by_user_id"_s, 3},
                    {u"agent_prenom"_s, u"Zoé"_s},
                    {u"created_at"_s, u"2026-02-03 10:00:00"_s}},
    };
    // The thread's ticket record carries number 0 and subject "autre", which differ from the
    // row's, so a test can tell which record the screen shows.
    return FakeResponse::ok(
        helpdeskVueJson({{u"ticket"_s, helpdeskVueTicket(id, 0, u"autre"_s)}, {u"messages"_s, messages}}));
}

// A link to a conversation of `instance`, by its number when one is given.
HelpdeskEntrees helpdeskVueLien(const QString& instance, std::optional<qint64> numero = std::nullopt)
{
    HelpdeskEntrees entrees;
    entrees.instanceAOuvrir = instance;
    entrees.numeroAOuvrir = numero;
    return entrees;
}

HelpdeskEntrees helpdeskVueEpingle(const QString& instance, qint64 boiteID)
{
    HelpdeskEntrees entrees;
    // Parses the same JSON the summary serves, so the pin and a cache entry describe the same
    // mailbox; value() expects the parse to succeed.
    entrees.boite = Helpdesk::fromJson(helpdeskVueBoite(instance, boiteID, u"Blog"_s)).value();
    return entrees;
}

// A helpdesk screen against a loopback console at /c.php (token "s3cret"), whose summary has been loaded
// once with the mailboxes given, and a fake Anthropic API holding the key "k". Unrouted requests fail.
class HelpdeskVue : public testing::Test
{
protected:
    void SetUp() override
    {
        // Listen first: the console URL set below is taken from the server's own address.
        ASSERT_TRUE(server.listen());
        // AppSettings is shared across tests, so the language is saved here and restored in
        // TearDown; English fixes the expected texts.
        langueAvant = AppSettings::shared().languageChoice();
        AppSettings::shared().setLanguageChoice(u"en"_s);
        AppSettings::shared().setConsoleURL(server.url(u"/c.php"_s).toString());
        // The agent name is checked later in the JSON bodies of replies and deletions.
        AppSettings::shared().setConsoleAgent(u"Équipe"_s);
        ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
        ASSERT_TRUE(Keychain::save(u"anthropic.apikey"_s, "k"));
        // The console's timing goes through the fixture's virtual clock.
        console.setClock(&clock);
        server.on("GET", u"/c.php"_s, FakeResponse::withStatus(500, R"({"erreur":"non routé"})"));
        server.on("POST", u"/c.php"_s, FakeResponse::withStatus(500, R"({"erreur":"non routé"})"));
        // Starts every test with the Presenter's scripted choices and recorded dialogs cleared.
        Presenter::reset();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        AppSettings::shared().setLanguageChoice(langueAvant);
        // Empty URL and agent put the shared settings back to an unconfigured console.
        AppSettings::shared().setConsoleURL(QString());
        AppSettings::shared().setConsoleAgent(QString());
        Presenter::reset();
    }

    /// Loads the summary with these mailboxes; later requests are counted from here.
    void resume(const QJsonArray& boites)
    {
        server.on("GET", u"/c.php?a=helpdesks"_s, FakeResponse::ok(helpdeskVueJson({{u"helpdesks"_s, boites}})));
        // waitFor runs an event loop until the summary task ends, so the mailbox cache is filled
        // before any view is built.
        QCoro::waitFor(console.chargerResume(true));
        ASSERT_TRUE(console.resumeCharge());
        // From here on, requests are counted, so the summary's own query never appears in
        // requetes().
        depuis = server.requestCount();
    }
    void route(const QString& requete, const FakeResponse& reponse)
    {
        // Only replies and deletions go out as POST ("a=supprimer" also covers
        // "a=supprimer_ticket"); every other query is a GET on the same path.
        server.on(requete.startsWith(u"a=repondre"_s) || requete.startsWith(u"a=supprimer"_s) ? "POST" : "GET",
                  u"/c.php?"_s + requete,
                  reponse);
    }
    /// The blog's two conversations, #11 (id 1) and #12 (id 2), with their threads.
    void routerBlog(const QString& liste = u"a=tickets&site=blog"_s)
    {
        // Ticket 1 is #11 and ticket 2 is #12, so a link by number 12 must open id 2.
        route(liste, helpdeskVueListe({helpdeskVueTicket(1, 11, u"Colis"_s), helpdeskVueTicket(2, 12, u"Facture"_s)}));
        route(u"a=ticket&site=blog&id=1"_s, helpdeskVueFil(1));
        route(u"a=ticket&site=blog&id=2"_s, helpdeskVueFil(2, u"B: "_s));
    }
    std::unique_ptr<HelpdeskView> vue(HelpdeskEntrees entrees = {})
    {
        // Each call builds a fresh view over the fixture's console and the summary it already
        // loaded.
        return std::make_unique<HelpdeskView>(std::move(entrees), HelpdeskView::Environment{console, {}});
    }
    /// The queries received since the summary.
    QStringList requetes() const
    {
        QStringList liste;
        const QList<FakeRequest> recues = server.requests();
        // Starts at depuis, so only requests after the summary are listed, as Latin-1 query
        // strings.
        for (qsizetype i = depuis; i < recues.size(); ++i) {
            liste.append(QString::fromLatin1(recues.at(i).query()));
        }
        return liste;
    }
    /// The JSON body of the latest request with that query.
    QJsonObject corps(const QString& requete) const
    {
        const QList<FakeRequest> recues = server.requests();
        // Walks backwards, so the latest request wins when the same query was sent several times
        // in one test.
        for (auto recue = recues.crbegin(); recue != recues.crend(); ++recue) {
            if (QString::fromLatin1(recue->query()) == requete) {
                return json::parseObject(recue->body).value();
            }
        }
        // Reports a failure but returns an empty object, so the caller's later checks still run.
        ADD_FAILURE() << "no request " << requete.toStdString();
        return {};
    }
    static void attendre(QCoro::Task<> tache)
    {
        // waitFor runs an event loop until the task ends, so server replies and queued signals are
        // handled during the wait.
        QCoro::waitFor(std::move(tache));
    }

    MemoryKeychain memory;
    // Sends Keychain calls to the in-memory store; it is declared after memory, so it is destroyed
    // first.
    KeychainGuard guard{&memory};
    // Declared before console, so the console is destroyed before the server it talks to.
    FakeHttpServer server;
    FakeEngineService anthropic{Endpoint::anthropicApi};
    VirtualClock clock;
    Console console;
    // Index into server.requests() of the first request made after the summary.
    qsizetype depuis = 0;
    QString langueAvant;
};
} // namespace

TEST_F(HelpdeskVue, NotConfiguredShowsOnlyTheNoticeAndAsksNothing)
{
    // Clearing the URL after SetUp leaves the console unconfigured.
    AppSettings::shared().setConsoleURL(QString());
    auto page = vue();
    page->resize(900, 600);
    page->show();
    attendre(page->apparaitre());
    EXPECT_TRUE(page->findChild<ConsoleAbsente*>()->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>(u"helpdeskCorps"_s)->isVisible());
    EXPECT_FALSE(page->findChild<ChoixBoite*>()->isVisible());
    // Not a single request, not even a summary: an unconfigured console asks the server nothing.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HelpdeskVue, TheAppearanceLoadsTheInstallationWantedAndOpensALinksConversation)
{
    const struct
    {
        const char* name;
        QJsonArray cache;
        HelpdeskEntrees entrees;
        QStringList requetes;
        std::optional<qint64> ouvert;
        QString titre;
        bool choix;
    } cases[] = {
        {"no input, empty cache", {}, {}, {}, std::nullopt, u"Helpdesk"_s, true},
        {"no input: the first installation",
         {helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s), helpdeskVueBoite(u"shop"_s, 1, u"Shop"_s)},
         {},
         {u"a=tickets&site=blog"_s},
         std::nullopt,
         u"Helpdesk"_s,
         true},
        {"pinned mailbox",
         {helpdeskVueBoite(u"blog"_s, 2, u"Blog"_s)},
         helpdeskVueEpingle(u"blog"_s, 2),
         {u"a=tickets&site=blog&boite=2"_s},
         std::nullopt,
         u"Helpdesk — example.org"_s,
         false},
        {"link to an installation missing from the cache",
         {helpdeskVueBoite(u"shop"_s, 1, u"Shop"_s)},
         helpdeskVueLien(u"blog"_s, 12),
         {u"a=tickets&site=blog"_s, u"a=ticket&site=blog&id=2"_s},
         2,
         u"Helpdesk"_s,
         true},
        {"link with an empty installation",
         {helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s)},
         helpdeskVueLien(u""_s, 12),
         {},
         std::nullopt,
         u"Helpdesk"_s,
         true},
        {"link to a number not listed",
         {},
         helpdeskVueLien(u"blog"_s, 99),
         {u"a=tickets&site=blog"_s},
         std::nullopt,
         u"Helpdesk"_s,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // resume() runs again for each case, refreshing the cache and depuis, so each case's
        // queries are compared on their own.
        resume(c.cache);
        routerBlog();
        // The pinned route is added every time, but only a pinned entry asks for the mailbox
        // filter.
        route(u"a=tickets&site=blog&boite=2"_s, helpdeskVueListe({helpdeskVueTicket(5, 50, u"Épinglé"_s)}));
        auto page = vue(c.entrees);
        attendre(page->apparaitre());
        EXPECT_EQ(requetes(), c.requetes);
        // A link's number is looked up among the loaded rows: #12 opens id 2, #99 opens nothing,
        // and an empty installation loads nothing at all.
        EXPECT_EQ(page->etat().choisi ? std::optional<qint64>(page->etat().choisi->id) : std::nullopt, c.ouvert);
        EXPECT_EQ(page->content().titre, c.titre);
        // The mailbox chooser exists only when no mailbox is pinned.
        EXPECT_EQ(page->liste().choixBoite() != nullptr, c.choix);
        auto* vide = page->findChild<RienAMontrer*>(u"emptyBlock"_s);
        ASSERT_NE(vide, nullptr);
        // The empty block shows exactly when no query was made, since every list route here
        // returns rows.
        EXPECT_EQ(vide->isVisibleTo(page.get()), c.requetes.isEmpty());
        EXPECT_EQ(vide->texte()->text(), u"No conversation on this helpdesk."_s);
        EXPECT_FALSE(page->findChild<QWidget*>(u"loadingSpinner"_s)->isVisibleTo(page.get()));
    }
}

TEST_F(HelpdeskVue, SpanishTitleOfAPinnedMailbox)
{
    AppSettings::shared().setLanguageChoice(u"es"_s);
    auto page = vue(helpdeskVueEpingle(u"blog"_s, 2));
    // The title is known before any load: building the view from the pinned entry is enough.
    EXPECT_EQ(page->content().titre, u"Soporte — example.org"_s);
}

TEST_F(HelpdeskVue, AStateHoldingTheWantedPairAndRowsIsNeitherResetNorReloaded)
{
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s)});
    routerBlog();
    auto page = vue(helpdeskVueLien(u"blog"_s, 11));
    attendre(page->apparaitre());
    ASSERT_EQ(page->etat().choisi->id, 1);
    // Opening the second row moves away from the link's #11.
    attendre(page->ouvrir(page->etat().tickets.at(1)));
    const qsizetype avant = server.requestCount();
    attendre(page->apparaitre()); // a conversation is open: the link's is not opened again
    // No request at all: the state already holds the blog's rows and an open conversation, so
    // nothing is fetched again.
    EXPECT_EQ(server.requestCount(), avant);
    EXPECT_EQ(page->etat().choisi->id, 2);
    EXPECT_EQ(page->etat().tickets.size(), 2);
    EXPECT_EQ(page->etat().messages.size(), 2);
}

TEST_F(HelpdeskVue, AFailedLoadEmptiesTheListAndShowsTheErrorWhichRefreshClears)
{
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s)});
    routerBlog();
    auto page = vue();
    page->resize(1000, 600);
    attendre(page->apparaitre());
    attendre(page->ouvrir(page->etat().tickets.first()));
    // The list is rerouted to a 500 whose error text holds markup.
    route(u"a=tickets&site=blog"_s, FakeResponse::withStatus(500, R"({"erreur":"Base <b>indisponible</b>"})"));
    attendre(page->charger());
    // A failed load clears the rows in both the state and the widget.
    EXPECT_TRUE(page->etat().tickets.isEmpty());
    EXPECT_EQ(page->liste().liste()->count(), 0);
    EXPECT_EQ(page->etat().choisi->id, 1); // the open conversation stays
    auto* erreur = page->findChild<QLabel*>(u"errorLabel"_s);
    EXPECT_TRUE(erreur->isVisibleTo(page.get()));
    EXPECT_EQ(erreur->text(), u"Base <b>indisponible</b>"_s);
    // Plain text, so the server's tags are shown literally, not rendered.
    EXPECT_EQ(erreur->textFormat(), Qt::PlainText);
    EXPECT_FALSE(page->findChild<RienAMontrer*>(u"emptyBlock"_s)->isVisibleTo(page.get()));

    // The working routes come back before the refresh.
    routerBlog();
    page->show();
    QTest::mouseClick(page->liste().rafraichir(), Qt::LeftButton);
    // These checks run right after the click with no events processed: the error is already gone,
    // refresh is off and the spinner shows.
    EXPECT_FALSE(page->etat().erreur.has_value()); // cleared as the load starts
    EXPECT_FALSE(erreur->isVisibleTo(page.get()));
    EXPECT_FALSE(page->liste().rafraichir()->isEnabled());
    EXPECT_TRUE(page->findChild<QWidget*>(u"loadingSpinner"_s)->isVisibleTo(page.get()));
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().chargement; }));
    EXPECT_EQ(page->liste().liste()->count(), 2);
    EXPECT_TRUE(page->liste().rafraichir()->isEnabled());
}

TEST_F(HelpdeskVue, RowsShowTheirTextsAsPlainTextAndSelectingOneOpensIt)
{
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s)});
    route(u"a=tickets&site=blog"_s,
          helpdeskVueListe({helpdeskVueTicket(1, 11, u"<b>Colis</b>"_s), QJsonObject{{u"id"_s, 2}}}));
    route(u"a=ticket&site=blog&id=2"_s, helpdeskVueFil(2));
    auto page = vue();
    page->resize(1000, 600);
    page->show();
    // Showing the page is enough to start the load; no call to apparaitre is made.
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
    QListWidget* liste = page->liste().liste();
    const auto textes = [&](int row, const QString& nom) {
        auto* label = liste->itemWidget(liste->item(row))->findChild<QLabel*>(nom);
        // Each label lookup also checks that the label is plain text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        return label->text();
    };
    EXPECT_EQ(textes(0, u"ticketNumber"_s), u"#11"_s);
    EXPECT_EQ(textes(0, u"ticketSubject"_s), u"<b>Colis</b>"_s);
    EXPECT_EQ(textes(0, u"ticketPerson"_s), u"Ana"_s);
    EXPECT_EQ(textes(0, u"ticketDate"_s), u"2026-02-03"_s);
    EXPECT_EQ(textes(1, u"ticketNumber"_s), u"#2"_s);
    EXPECT_EQ(textes(1, u"ticketSubject"_s), u"—"_s);
    EXPECT_EQ(textes(1, u"ticketPerson"_s), u"—"_s);
    EXPECT_EQ(textes(1, u"ticketDate"_s), QString());

    // A right click only asks for the menu: the open conversation stays.
    QTest::mouseClick(liste->viewport(), Qt::RightButton, {}, liste->visualItemRect(liste->item(1)).center());
    EXPECT_FALSE(page->etat().choisi.has_value());
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(1)).center());
    // The conversation is chosen at once on the click; its thread arrives afterwards.
    ASSERT_TRUE(page->etat().choisi.has_value());
    EXPECT_EQ(page->etat().choisi->id, 2);
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().messages.size() == 2; }));
    EXPECT_EQ(page->fil().bulles().size(), 2);
    EXPECT_EQ(page->findChild<QLabel*>(u"conversationSubject"_s)->text(), u"—"_s); // the row's record
}

// Each installation numbers its mailboxes from 1: going from blog#1 to shop#1 must not keep the blog's list.
TEST_F(HelpdeskVue, PickingAMailboxOfAnotherInstallationWithTheSameNumberReloads)
{
    // Both installations have a mailbox numbered 1.
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s), helpdeskVueBoite(u"shop"_s, 1, u"Shop"_s)});
    routerBlog();
    route(u"a=tickets&site=blog&boite=1"_s, helpdeskVueListe({helpdeskVueTicket(1, 11, u"Colis"_s)}));
    route(u"a=tickets&site=shop&boite=1"_s, helpdeskVueListe({helpdeskVueTicket(7, 70, u"Commande"_s)}));
    auto page = vue();
    page->resize(1000, 600);
    page->show();
    // With no pin, the first installation's unfiltered list comes first, with tickets 1 and 2.
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
    ChoixBoite* choix = page->liste().choixBoite();
    // One segment per mailbox in the summary: blog#1, then shop#1.
    ASSERT_EQ(choix->segments().size(), 2);

    QTest::mouseClick(choix->segments().at(0), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 1 && !page->etat().chargement; }));
    attendre(page->ouvrir(page->etat().tickets.first()));
    QTest::mouseClick(choix->segments().at(1), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return requetes().endsWith(u"a=tickets&site=shop&boite=1"_s); }));
    // The blog conversation opened earlier is closed once the shop list is asked for.
    EXPECT_FALSE(page->etat().choisi.has_value());
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().chargement; }));
    ASSERT_EQ(page->etat().tickets.size(), 1);
    EXPECT_EQ(page->etat().tickets.first().id, 7);
    EXPECT_EQ(choix->selectionne(), 1);
    // The shop list is asked for only once, and segment 1 stays selected.
    EXPECT_EQ(requetes().count(u"a=tickets&site=shop&boite=1"_s), 1);
}

TEST_F(HelpdeskVue, OpeningEmptiesTheReplyAndTheNoticeButKeepsAnEarlierError)
{
    resume({});
    routerBlog();
    route(u"a=repondre&site=blog"_s, FakeResponse::ok(R"({"ok":true})"));
    // A link with no number loads the list but opens nothing by itself.
    auto page = vue(helpdeskVueLien(u"blog"_s));
    attendre(page->apparaitre());
    const Ticket premier = page->etat().tickets.at(0);
    attendre(page->ouvrir(premier));
    page->fil().editeur()->setPlainText(u"Merci"_s);
    // Choice 0 accepts the send confirmation.
    Presenter::setNextChoice(0);
    page->fil().envoyer()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().envoi; }));
    ASSERT_TRUE(page->etat().confirmation.has_value());
    // A failed reload sets an error, and a new text is typed into the reply area before the
    // reopen.
    route(u"a=tickets&site=blog"_s, FakeResponse::withStatus(500, R"({"erreur":"panne"})"));
    attendre(page->charger());
    page->fil().editeur()->setPlainText(u"brouillon"_s);

    // Reopening, even the same conversation, empties the reply and the notice, but the reload's
    // error survives.
    attendre(page->ouvrir(premier));
    EXPECT_EQ(page->etat().reponse, QString());
    EXPECT_EQ(page->fil().editeur()->toPlainText(), QString());
    EXPECT_FALSE(page->etat().confirmation.has_value());
    EXPECT_EQ(page->etat().erreur, u"panne"_s);
}

TEST_F(HelpdeskVue, AReplyGoesOutAsTypedAfterAConfirmationThenTheThreadReloads)
{
    resume({});
    routerBlog();
    route(u"a=repondre&site=blog"_s, FakeResponse::ok(R"({"ok":true})"));
    auto page = vue(helpdeskVueLien(u"blog"_s));
    page->resize(1100, 700);
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
    attendre(page->ouvrir(page->etat().tickets.at(0)));
    QPushButton* envoyer = page->fil().envoyer();

    // Whitespace only, newlines included, keeps the send button off.
    page->fil().editeur()->setPlainText(u" \n  \n"_s);
    EXPECT_FALSE(envoyer->isEnabled());
    page->fil().editeur()->setPlainText(u" Merci "_s);
    EXPECT_TRUE(envoyer->isEnabled());

    Presenter::setNextChoice(std::nullopt); // cancelled: nothing is sent
    envoyer->click();
    // Only the list and ticket 1's thread since the summary: the cancelled dialog sent no reply.
    EXPECT_EQ(server.requestCount() - depuis, 2);

    Presenter::setNextChoice(0);
    const qsizetype avant = server.requestCount();
    envoyer->click();
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().envoi; }));
    const QList<Presenter::Message> boites = Presenter::messages();
    // Two dialogs were recorded: the cancelled one, then this one.
    ASSERT_EQ(boites.size(), 2);
    EXPECT_EQ(boites.last().title, u"Send this reply?"_s);
    EXPECT_EQ(boites.last().text, u"The message will be emailed to ana@example.org. This cannot be undone."_s);
    EXPECT_EQ(boites.last().actions, QStringList{u"Send the reply"_s});
    // The reply is posted, then the thread reloads; the list is not fetched again.
    EXPECT_EQ(requetes().mid(avant - depuis), (QStringList{u"a=repondre&site=blog"_s, u"a=ticket&site=blog&id=1"_s}));
    const QJsonObject envoi = corps(u"a=repondre&site=blog"_s);
    // The body has exactly three keys: id, texte and agent.
    EXPECT_EQ(envoi.size(), 3);
    EXPECT_EQ(envoi.value(u"id"_s).toInteger(), 1);
    // The text goes out as typed, spaces kept; trimming only decides whether the button is on.
    EXPECT_EQ(envoi.value(u"texte"_s), u" Merci "_s);
    EXPECT_EQ(envoi.value(u"agent"_s), u"Équipe"_s);
    // Success empties the reply in both the state and the editor.
    EXPECT_EQ(page->etat().reponse, QString());
    EXPECT_EQ(page->fil().editeur()->toPlainText(), QString());
    EXPECT_EQ(page->etat().messages.size(), 2);
    auto* notice = page->findChild<QLabel*>(u"confirmationLabel"_s);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"Reply sent to the customer."_s);
}

TEST_F(HelpdeskVue, AFailedSendKeepsTheReplyAndItsDraftMark)
{
    resume({});
    routerBlog();
    route(u"a=repondre&site=blog"_s, FakeResponse::withStatus(500, R"({"erreur":"SMTP refusé"})"));
    anthropic.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(u"Proposition"_s)}, u"end_turn"_s));
    auto page = vue(helpdeskVueLien(u"blog"_s));
    attendre(page->apparaitre());
    attendre(page->ouvrir(page->etat().tickets.at(0)));
    // These direct calls skip the buttons: a draft first fills the reply and its mark, then the
    // send fails.
    attendre(page->proposer(*page->etat().choisi));
    attendre(page->envoyer(*page->etat().choisi));
    // The server's "erreur" text becomes the error, and the reply with its draft mark is kept for
    // another try.
    EXPECT_EQ(page->etat().erreur, u"SMTP refusé"_s);
    EXPECT_EQ(page->etat().reponse, u"Proposition"_s);
    EXPECT_TRUE(page->etat().textePropose);
    EXPECT_FALSE(page->etat().envoi);
    EXPECT_FALSE(page->etat().confirmation.has_value());
}

TEST_F(HelpdeskVue, AReplyOrADeletionAcknowledgedFalseShowsTheServersTextAndSaysNothingDone)
{
    const struct
    {
        const char* name;
        const char* requete;
        bool suppression;
    } cases[] = {
        {"reply", "a=repondre&site=blog", false},
        {"deletion", "a=supprimer_ticket&site=blog", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resume({});
        routerBlog();
        // HTTP 200 with "ok" false and an error text.
        route(QString::fromLatin1(c.requete), FakeResponse::ok(R"({"ok":false,"erreur":"Conversation verrouillée"})"));
        auto page = vue(helpdeskVueLien(u"blog"_s));
        page->resize(1100, 700);
        page->show();
        ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
        attendre(page->ouvrir(page->etat().tickets.at(0)));
        page->fil().editeur()->setPlainText(u"Merci"_s);
        const qsizetype avant = server.requestCount();

        // Choice 0 accepts the dialog, whether it asks about the reply or the deletion.
        Presenter::setNextChoice(0);
        if (c.suppression) {
            // The row menu's first action deletes row 0, the conversation that is open.
            std::unique_ptr<QMenu> menu(page->liste().menuDeLigne(0));
            menu->actions().first()->trigger();
            ASSERT_TRUE(processEventsUntil([&] { return !page->etat().suppressionEnCours; }));
        } else {
            page->fil().envoyer()->click();
            ASSERT_TRUE(processEventsUntil([&] { return !page->etat().envoi; }));
        }
        EXPECT_EQ(requetes().mid(avant - depuis), QStringList{QString::fromLatin1(c.requete)}) << "nothing reloaded";
        EXPECT_EQ(page->etat().erreur, u"Conversation verrouillée"_s);
        auto* erreur = page->findChild<QLabel*>(u"errorLabel"_s);
        EXPECT_TRUE(erreur->isVisible());
        EXPECT_EQ(erreur->text(), u"Conversation verrouillée"_s);
        EXPECT_FALSE(page->etat().confirmation.has_value());
        EXPECT_FALSE(page->findChild<QLabel*>(u"confirmationLabel"_s)->isVisible());
        EXPECT_EQ(page->etat().reponse, u"Merci"_s) << "the reply is kept";
        EXPECT_EQ(page->etat().choisi->id, 1) << "the conversation stays open";
        EXPECT_EQ(page->etat().tickets.size(), 2);
        // Reset between cases, so the next case's choice and dialog list start clean.
        Presenter::reset();
    }
}

TEST_F(HelpdeskVue, ADraftIsAskedWithTheExchangesAndTheBrandAndLandsInTheReply)
{
    // Two installations with mailbox 1, named differently, so the brand shows which one the draft
    // used.
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Le Blog"_s), helpdeskVueBoite(u"shop"_s, 1, u"La Boutique"_s)});
    routerBlog();
    route(u"a=tickets&site=shop&boite=1"_s, helpdeskVueListe({helpdeskVueTicket(7, 70, u"Commande"_s)}));
    route(u"a=ticket&site=shop&id=7"_s, helpdeskVueFil(7));
    anthropic.server.on("POST",
                        u"/v1/messages"_s,
                        anthropicMessage({textBlock(u"  Nous vérifions.\n"_s)}, u"end_turn"_s));
    auto page = vue();
    page->resize(1100, 700);
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
    attendre(page->ouvrir(page->etat().tickets.at(0)));

    // The click starts the draft; until it ends, the draft button stays off.
    page->fil().proposer()->click();
    EXPECT_TRUE(page->etat().propositionEnCours);
    EXPECT_FALSE(page->fil().proposer()->isEnabled());
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().propositionEnCours; }));
    ASSERT_EQ(anthropic.server.requestCount(), 1);
    // The list was loaded for the whole installation, mailbox 0, so the system prompt carries the
    // default brand, not "Le Blog".
    const QJsonObject demande = anthropic.body(0);
    EXPECT_TRUE(demande.value(u"system"_s)
                    .toString()
                    .startsWith(u"Tu rédiges une proposition de réponse pour le service d'assistance de Morvesk.\n"_s));
    // The user content is the subject, then the exchanges oldest first, labelled as in
    // helpdesk::echanges.
    EXPECT_EQ(demande.value(u"messages"_s).toArray().at(0).toObject().value(u"content"_s).toString(),
              u"Objet de la conversation : Colis\n\nÉchanges, du plus ancien au plus récent :\n"
              "[Ana] Bonjour\n\n[Agent] Merci"_s);
    // Leading spaces and the trailing newline are trimmed off the draft.
    EXPECT_EQ(page->etat().reponse, u"Nous vérifions."_s);
    EXPECT_EQ(page->fil().editeur()->toPlainText(), u"Nous vérifions."_s);
    EXPECT_TRUE(page->etat().textePropose);
    EXPECT_TRUE(page->findChild<TagBadge*>(u"draftBadge"_s)->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>(u"cautionNote"_s)->text(),
              u"This text was drafted automatically and has not been reviewed. It will only be sent after you "
              "approve it, and you may edit it freely."_s);

    // Editing the draft takes its mark away.
    page->fil().editeur()->setFocus();
    // A typed key changes a text that is not empty, so the mark, the badge and the drafted-text
    // note all go.
    QTest::keyClick(page->fil().editeur(), Qt::Key_X);
    EXPECT_FALSE(page->etat().textePropose);
    EXPECT_FALSE(page->findChild<TagBadge*>(u"draftBadge"_s)->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>(u"cautionNote"_s)->text(), u"An email will really be sent to the customer."_s);

    // shop#1, not blog#1: the brand of the installation shown.
    page->choisirBoite(u"shop"_s, 1);
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 1 && !page->etat().chargement; }));
    attendre(page->ouvrir(page->etat().tickets.at(0)));
    attendre(page->proposer(*page->etat().choisi));
    ASSERT_EQ(anthropic.server.requestCount(), 2);
    EXPECT_TRUE(
        anthropic.body(1)
            .value(u"system"_s)
            .toString()
            .startsWith(u"Tu rédiges une proposition de réponse pour le service d'assistance de La Boutique.\n"_s));
}

TEST_F(HelpdeskVue, DraftsOverTypedTextEmptyAnswersFailuresAndAThreadWithoutMessages)
{
    resume({});
    routerBlog();
    // Ticket 2's thread answers with no messages.
    route(u"a=ticket&site=blog&id=2"_s,
          FakeResponse::ok(
              helpdeskVueJson({{u"ticket"_s, helpdeskVueTicket(2, 12, u"x"_s)}, {u"messages"_s, QJsonArray()}})));
    auto page = vue(helpdeskVueLien(u"blog"_s));
    attendre(page->apparaitre());
    attendre(page->ouvrir(page->etat().tickets.at(1)));
    EXPECT_FALSE(page->content().proposerActif); // no message to draft from

    attendre(page->ouvrir(page->etat().tickets.at(0)));
    // Text typed before asking for a draft.
    page->fil().editeur()->setPlainText(u"Déjà tapé"_s);
    anthropic.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(u"Proposition"_s)}, u"end_turn"_s));
    attendre(page->proposer(*page->etat().choisi));
    EXPECT_EQ(page->etat().reponse, u"Proposition"_s);
    EXPECT_FALSE(page->etat().textePropose); // it replaced typed text: no mark at all
    EXPECT_FALSE(page->content().badge);

    // A draft that is only whitespace is an error and leaves the reply as it was.
    anthropic.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(u" \n "_s)}, u"end_turn"_s));
    attendre(page->proposer(*page->etat().choisi));
    EXPECT_EQ(page->etat().erreur, u"No draft could be produced."_s);
    EXPECT_EQ(page->etat().reponse, u"Proposition"_s);

    // An HTTP failure reports its status and body in the error, and drafting ends without touching
    // the reply.
    anthropic.server.on("POST", u"/v1/messages"_s, FakeResponse::withStatus(529, "surchargé"));
    attendre(page->proposer(*page->etat().choisi));
    EXPECT_EQ(page->etat().erreur, u"API Claude : HTTP 529 — surchargé"_s);
    EXPECT_FALSE(page->etat().propositionEnCours);
    EXPECT_EQ(page->etat().reponse, u"Proposition"_s);
}

// A draft or a thread that ends after another conversation was opened belongs to the first one: it must not
// land in the reply area or the thread of the one now open, whose customer would receive it.
TEST_F(HelpdeskVue, ADraftOrAThreadEndingAfterAnotherConversationOpenedIsDropped)
{
    resume({});
    // Only the list is routed; both threads come from the handler below.
    route(u"a=tickets&site=blog"_s,
          helpdeskVueListe({helpdeskVueTicket(1, 11, u"Colis"_s), helpdeskVueTicket(2, 12, u"Facture"_s)}));
    auto page = vue(helpdeskVueLien(u"blog"_s));
    attendre(page->apparaitre());
    const Ticket a = page->etat().tickets.at(0);
    const Ticket b = page->etat().tickets.at(1);
    bool piegeA = false; // A's thread opens B before it answers
    // One handler serves every GET on /c.php after the list: A's thread, optionally opening B
    // first, and B's thread for anything else.
    server.onRequest("GET", u"/c.php"_s, [&](const FakeRequest& requete) {
        if (requete.query() == "a=ticket&site=blog&id=1") {
            if (piegeA) {
                // detach starts opening B without waiting, so B is chosen before A's thread
                // reaches the view.
                async::detach(page->ouvrir(b));
            }
            return helpdeskVueFil(1);
        }
        return helpdeskVueFil(2, u"B: "_s);
    });
    attendre(page->ouvrir(a));
    ASSERT_EQ(page->etat().messages.size(), 2);

    // The draft handler opens B while A's draft is still being written.
    anthropic.server.onRequest("POST", u"/v1/messages"_s, [&](const FakeRequest&) {
        async::detach(page->ouvrir(b)); // the user opens B while A's draft is being written
        return anthropicMessage({textBlock(u"Réponse pour A"_s)}, u"end_turn"_s);
    });
    attendre(page->proposer(a));
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().messages.size() == 2; }));
    EXPECT_EQ(page->etat().choisi->id, 2);
    // A's draft is dropped: B's reply stays empty and unmarked, and drafting is over.
    EXPECT_EQ(page->etat().reponse, QString());
    EXPECT_FALSE(page->etat().textePropose);
    EXPECT_FALSE(page->etat().propositionEnCours);

    // A's thread answers after B was opened: B's thread stays.
    piegeA = true;
    attendre(page->ouvrir(a));
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().messages.size() == 2; }));
    EXPECT_EQ(page->etat().choisi->id, 2);
    // B's thread, with its "B: " prefix, is still the one shown.
    EXPECT_EQ(page->etat().messages.first().texte(), u"B: Bonjour"_s);
}

TEST_F(HelpdeskVue, ASendEndingAfterAnotherConversationOpenedLeavesItsReplyAlone)
{
    resume({});
    routerBlog();
    auto page = vue(helpdeskVueLien(u"blog"_s));
    attendre(page->apparaitre());
    const Ticket b = page->etat().tickets.at(1);
    attendre(page->ouvrir(page->etat().tickets.at(0)));
    page->fil().editeur()->setPlainText(u"Pour A"_s);
    // Mid-send, the handler opens B and types B's own reply.
    server.onRequest("POST", u"/c.php"_s, [&](const FakeRequest&) {
        async::detach(page->ouvrir(b));
        page->fil().editeur()->setPlainText(u"Pour B"_s);
        return FakeResponse::ok(R"({"ok":true})");
    });
    attendre(page->envoyer(*page->etat().choisi));
    // The posted body holds A's text, read before B was opened.
    EXPECT_EQ(corps(u"a=repondre&site=blog"_s).value(u"texte"_s).toString(), u"Pour A"_s);
    EXPECT_EQ(page->etat().choisi->id, 2);
    // A's success neither empties B's reply nor sets a notice, and the send is over.
    EXPECT_EQ(page->etat().reponse, u"Pour B"_s);
    EXPECT_FALSE(page->etat().confirmation.has_value());
    EXPECT_FALSE(page->etat().envoi);
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().messages.size() == 2; })); // B's thread
    EXPECT_EQ(page->etat().reponse, u"Pour B"_s);
}

TEST_F(HelpdeskVue, ADeletionReloadsTheListThenTheEventsAndSaysWhatTheServerDid)
{
    const struct
    {
        const char* name;
        QByteArray reponse;
        int ligne; // the row deleted; the first conversation is open
        QString notice;
        bool resteOuvert;
    } cases[] = {
        {"open conversation, erased",
         R"({"ok":true,"mode":"definitive"})",
         0,
         u"Conversation permanently deleted."_s,
         false},
        {"another conversation, trashed",
         R"({"ok":true,"mode":"corbeille"})",
         1,
         u"Conversation moved to trash."_s,
         true},
        {"empty mode", R"({"ok":true,"mode":""})", 1, u"Conversation moved to trash."_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resume({});
        routerBlog();
        route(u"a=supprimer_ticket&site=blog"_s, FakeResponse::ok(c.reponse));
        // A successful deletion also fetches the last 30 events; an empty answer is enough here.
        route(u"a=evenements&limite=30&tout=1"_s, FakeResponse::ok(R"({"evenements":[],"total":0,"non_vus":0})"));
        auto page = vue(helpdeskVueLien(u"blog"_s));
        page->resize(1100, 700);
        page->show();
        ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
        attendre(page->ouvrir(page->etat().tickets.at(0)));
        const qsizetype avant = server.requestCount();

        Presenter::setNextChoice(0);
        std::unique_ptr<QMenu> menu(page->liste().menuDeLigne(c.ligne));
        // The row menu holds a single Delete action.
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), u"Delete"_s);
        menu->actions().first()->trigger();
        // The target is set as soon as the action triggers; ids are row plus one.
        EXPECT_EQ(page->etat().aSupprimer->id, c.ligne + 1);
        ASSERT_TRUE(processEventsUntil([&] { return !page->etat().suppressionEnCours; }));

        EXPECT_EQ(Presenter::messages().last().title, u"Delete this conversation?"_s);
        EXPECT_EQ(Presenter::messages().last().text,
                  u"It goes to the helpdesk's trash, where it can still be restored. Deleting it a second time "
                  "erases it for good."_s);
        // Deletion, then the list reload, then the events, in that order.
        EXPECT_EQ(requetes().mid(avant - depuis),
                  (QStringList{u"a=supprimer_ticket&site=blog"_s,
                               u"a=tickets&site=blog"_s,
                               u"a=evenements&limite=30&tout=1"_s}));
        const QJsonObject suppression = corps(u"a=supprimer_ticket&site=blog"_s);
        EXPECT_EQ(suppression.value(u"id"_s).toInteger(), c.ligne + 1);
        // A deletion from the row menu sends definitif false and the agent's name.
        EXPECT_EQ(suppression.value(u"definitif"_s), false);
        EXPECT_EQ(suppression.value(u"agent"_s), u"Équipe"_s);
        EXPECT_EQ(page->etat().confirmation, c.notice);
        EXPECT_FALSE(page->etat().aSupprimer.has_value());
        // Deleting the open conversation closes it and shows the no-conversation text; deleting
        // another one keeps it open with the notice.
        EXPECT_EQ(page->etat().choisi.has_value(), c.resteOuvert);
        EXPECT_EQ(page->findChild<QLabel*>(u"noConversationText"_s)->isVisible(), !c.resteOuvert);
        if (c.resteOuvert) {
            auto* notice = page->findChild<QLabel*>(u"confirmationLabel"_s);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->text(), c.notice);
        }
        Presenter::reset();
    }
}

TEST_F(HelpdeskVue, DuringADeletionTheTrashButtonWaitsButARowStillAsks)
{
    resume({});
    routerBlog();
    auto page = vue(helpdeskVueLien(u"blog"_s));
    page->resize(1100, 700);
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return page->etat().tickets.size() == 2; }));
    attendre(page->ouvrir(page->etat().tickets.at(0)));
    bool corbeillePendant = true;
    server.onRequest("POST", u"/c.php"_s, [&](const FakeRequest&) {
        // Runs during the first deletion's POST: it records the trash button's state and asks for
        // a second deletion from row 1.
        corbeillePendant = page->fil().corbeille()->isEnabled();
        Presenter::setNextChoice(std::nullopt); // the row's new request is cancelled
        std::unique_ptr<QMenu> menu(page->liste().menuDeLigne(1));
        menu->actions().first()->trigger();
        // The first deletion fails with an error text.
        return FakeResponse::withStatus(500, R"({"erreur":"verrou"})");
    });
    EXPECT_TRUE(page->fil().corbeille()->isEnabled());
    Presenter::setNextChoice(0);
    const qsizetype avant = server.requestCount();
    QTest::mouseClick(page->fil().corbeille(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !page->etat().suppressionEnCours; }));
    EXPECT_FALSE(corbeillePendant);
    EXPECT_EQ(Presenter::messages().size(), 2); // the trash button's question, then the row's
    // A failed deletion reloads nothing and keeps the conversation open.
    EXPECT_EQ(requetes().mid(avant - depuis), QStringList{u"a=supprimer_ticket&site=blog"_s});
    EXPECT_EQ(page->etat().erreur, u"verrou"_s);
    EXPECT_EQ(page->etat().choisi->id, 1);
    EXPECT_EQ(page->etat().tickets.size(), 2);
    // The cancelled second request leaves no ticket pending deletion.
    EXPECT_FALSE(page->etat().aSupprimer.has_value());
    // Once the deletion ends, the trash button is on again.
    EXPECT_TRUE(page->fil().corbeille()->isEnabled());
}

// The list with an open thread, a draft with its badge and note, and the delete confirmation, in each
// appearance; saved for a person to look at when VARNETHOLM_SCREENSHOTS names a folder.
TEST_F(HelpdeskVue, TheThreadTheDraftAndTheConfirmationDrawInBothAppearances)
{
    resume({helpdeskVueBoite(u"blog"_s, 1, u"Blog"_s), helpdeskVueBoite(u"shop"_s, 1, u"Shop"_s)});
    routerBlog();
    anthropic.server.on(
        "POST",
        u"/v1/messages"_s,
        anthropicMessage({textBlock(u"Bonjour Ana, nous vérifions le suivi du colis et revenons vers vous."_s)},
                         u"end_turn"_s));
    // When this is empty, the images are checked but not saved.
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> apparences[] = {{"clair", Appearance::light},
                                                             {"sombre", Appearance::dark}};
    for (const auto& [choix, apparence] : apparences) {
        SCOPED_TRACE(choix);
        AppSettings::shared().setApparenceChoix(QLatin1String(choix));
        QWidget fenetre;
        fenetre.resize(1200, 760);
        auto* layout = new QVBoxLayout(&fenetre);
        layout->setContentsMargins(0, 0, 0, 0);
        // AppAppearance follows the shared setting and applies it to the window.
        AppAppearance suiveur(AppSettings::shared(), nullptr);
        suiveur.follow(fenetre);
        // The window owns the view through its parent, so each pass of the loop builds a new one
        // and destroys it with the window.
        auto* page = new HelpdeskView({}, {console, {}}, &fenetre);
        layout->addWidget(page);
        fenetre.show();
        ASSERT_TRUE(processEventsUntil([page] { return page->etat().tickets.size() == 2; }));
        attendre(page->ouvrir(page->etat().tickets.at(0)));
        // Pending layout requests are flushed so the painted image has its final geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage fil = fakes::paintedImage(fenetre);
        // A widget's rectangle in window coordinates, used to crop the painted image.
        const auto zone = [&](QWidget* widget) {
            return QRect(widget->mapTo(&fenetre, QPoint(0, 0)), widget->size());
        };
        QWidget* agent = page->findChild<QWidget*>(u"agentBubble"_s);
        QWidget* client = page->findChild<QWidget*>(u"customerBubble"_s);
        ASSERT_NE(agent, nullptr);
        ASSERT_NE(client, nullptr);
        // The customer bubble is mostly the panel colour (tolerance 3), with some sky (tolerance
        // 40); the agent bubble shows the ok colour.
        EXPECT_GT(fakes::pixelsNear(fil.copy(zone(client)), Theme::panel().resolved(apparence), 3), 100);
        EXPECT_GT(fakes::pixelsNear(fil.copy(zone(client)), Theme::sky().resolved(apparence), 40), 10);
        EXPECT_GT(fakes::pixelsNear(fil.copy(zone(agent)), Theme::ok().resolved(apparence), 40), 10);
        // A pixel 4 px inside the page's bottom-left corner must be the night background.
        const QColor fond = fil.pixelColor(page->mapTo(&fenetre, QPoint(4, page->height() - 4)));
        EXPECT_TRUE(fakes::near(fond, Theme::night().resolved(apparence))) << fond.name().toStdString();

        attendre(page->proposer(*page->etat().choisi));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage brouillon = fakes::paintedImage(fenetre);
        auto* badge = page->findChild<TagBadge*>(u"draftBadge"_s);
        ASSERT_TRUE(badge->isVisible());
        EXPECT_GT(fakes::pixelsNear(brouillon.copy(zone(badge)), Theme::amber().resolved(apparence), 40), 10);

        QImage confirmation;
        // Queued, this runs inside the modal dialog's event loop: it grabs the dialog's image,
        // then rejects it, which cancels the deletion.
        QMetaObject::invokeMethod(
            &fenetre,
            [&confirmation] {
                auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (boite) {
                    confirmation = boite->grab().toImage();
                    boite->reject();
                }
            },
            Qt::QueuedConnection);
        // Returns only once the dialog has closed, so the image is already taken by the next
        // check.
        page->demanderSuppression(page->etat().tickets.at(0));
        EXPECT_FALSE(confirmation.isNull());
        EXPECT_FALSE(page->etat().aSupprimer.has_value()); // cancelled
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            fil.save(QDir(dossier).filePath(u"helpdesk-fil-%1.png"_s.arg(QLatin1String(choix))));
            brouillon.save(QDir(dossier).filePath(u"helpdesk-proposition-%1.png"_s.arg(QLatin1String(choix))));
            confirmation.save(QDir(dossier).filePath(u"helpdesk-suppression-%1.png"_s.arg(QLatin1String(choix))));
        }
    }
    // Leaves the shared appearance on "sombre" after the loop.
    AppSettings::shared().setApparenceChoix(u"sombre"_s);
}
