/*
 * Tests TachesDeLancement, which starts launch work each time a given content widget appears. Each
 * test builds it on a QWidget with AppServices and a store context, shows the widget and waits
 * until lancements() reaches the expected count. Tests cover when the first-run state accueil is
 * set, how many times registered launch tasks run across hide, show, minimise and restore, and how
 * the console summary task waits for a keychain read. That last test holds the read with a
 * semaphore-gated keychain, checks that nothing has happened yet, then releases it and counts the
 * requests that follow.
 */
#include "app/startup/TachesDeLancement.h"

#include "app/AppServices.h"
#include "console/Console.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/RelayKeychain.h"
#include "fakes/net/FakeHttpServer.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QSemaphore>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// Record lists the kinds of row that add() can insert, so a test case can describe its store
// contents.
enum class Record {
    site,
    provider,
    email,
    siteAccess,
    database,
};

// add() only inserts into the context. The saved column of a case decides whether save() runs
// afterwards, so the first-run check is tested against both pending and saved rows.
void add(store::ModelContext& context, Record record)
{
    switch (record) {
    case Record::site:
        context.insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                              QStringLiteral("https://blog.example.org"),
                                              QString(),
                                              QString(),
                                              QString(),
                                              0,
                                              200,
                                              nullptr));
        return;
    case Record::provider:
        context.insert(std::make_unique<Fournisseur>());
        return;
    case Record::email:
        context.insert(std::make_unique<Credential>(CredentialKind::email, QStringLiteral("boîte"), nullptr));
        return;
    case Record::siteAccess:
        context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("admin"), nullptr));
        return;
    case Record::database:
        context.insert(std::make_unique<Credential>(CredentialKind::database, QStringLiteral("base"), nullptr));
        return;
    }
}

// A keychain in memory whose reads wait until the test lets them through, as a slow Secret Service does.
class TrousseauLent final : public RelayKeychain
{
public:
    ~TrousseauLent() override
    {
        laisserPasser(); // a read still held must not outlive the test
    }

    void laisserPasser()
    {
        // Each load takes one permit, so releasing 1000 lets every later read through at once, up
        // to 1000 of them.
        m_passage.release(1000);
    }
    std::optional<QByteArray> load(const QString& account) override
    {
        // The semaphore starts with no permits, so every read blocks here until laisserPasser() is
        // called.
        m_passage.acquire();
        return RelayKeychain::load(account);
    }

private:
    QSemaphore m_passage;
};
} // namespace

TEST(TachesDeLancement, TheFirstRunSheetIsAskedForOnlyWhenNothingAUserMakesFirstExists)
{
    // accueil is expected to be true only for an empty store or one holding just site-access and
    // database entries. A single site, provider or e-mail entry is enough to suppress it, whether
    // saved or not.
    const struct
    {
        const char* name;
        QList<Record> records;
        bool saved;
        bool accueil;
    } cases[] = {
        {"new store", {}, false, true},
        {"one site", {Record::site}, false, false},
        {"one provider", {Record::provider}, true, false},
        {"one e-mail entry", {Record::email}, false, false},
        {"other kinds of entry only", {Record::siteAccess, Record::database}, true, true},
        {"a site among other entries", {Record::siteAccess, Record::site}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = fakes::openMemoryStore();
        for (const Record record : c.records) {
            add(store->mainContext(), record);
        }
        if (c.saved) {
            ASSERT_TRUE(store->mainContext().save().ok());
        }
        // A default AppServices registers no launch task and no first-run sheet.
        const AppServices services;
        QWidget content;
        auto* taches = new TachesDeLancement(content, services, store->mainContext());
        // The decision is only made once the content appears, so accueil is false right after
        // construction.
        EXPECT_FALSE(taches->accueil());
        content.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return taches->lancements() == 1; }));
        EXPECT_EQ(taches->accueil(), c.accueil);
        // The first-run check still runs without a registered sheet; only the accueil flag records
        // its outcome.
        EXPECT_EQ(taches->feuilleAccueil(), nullptr); // no sheet in this build: only the state
    }
}

TEST(TachesDeLancement, EachAppearanceStartsTheTasksAgainButARestoredWindowDoesNot)
{
    auto store = fakes::openMemoryStore();
    AppServices services;
    int runs = 0;
    // The lambda is not itself a coroutine. It bumps runs at call time and returns a task that is
    // already finished, so the count shows when the task was started, not when it finished.
    services.launchTasks[LaunchTask::replanifierEcheances] = [&runs](LaunchArguments) -> QCoro::Task<> {
        ++runs;
        return []() -> QCoro::Task<> {
            co_return;
        }();
    };
    QWidget content;
    auto* taches = new TachesDeLancement(content, services, store->mainContext());
    content.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }));
    // Hiding and then showing the content counts as a new appearance, so the task runs a second
    // time.
    content.hide();
    content.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }));
    EXPECT_EQ(taches->lancements(), 2);

    // Minimised and restored, the content never left: no new appearance.
    content.showMinimized();
    content.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST(TachesDeLancement, TheConsoleSummaryLoadsOnceWhenTheTokenIsReadAfterTheFirstShow)
{
    FakeHttpServer serveur;
    ASSERT_TRUE(serveur.listen());
    // The two listed queries answer with empty JSON lists. A third route on the bare path answers
    // with status 500.
    serveur.on("GET", QStringLiteral("/c.php?a=annuaire"), FakeResponse::ok(R"({"gens":[]})"));
    serveur.on("GET", QStringLiteral("/c.php?a=helpdesks"), FakeResponse::ok(R"({"helpdesks":[]})"));
    serveur.on("GET", QStringLiteral("/c.php"), FakeResponse::withStatus(500));
    AppSettings::shared().setConsoleURL(serveur.url(QStringLiteral("/c.php")).toString());
    TrousseauLent trousseau;
    // The token is saved before the guard installs the keychain, and save() does not go through
    // the held load().
    ASSERT_TRUE(trousseau.save(QStringLiteral("console.token"), "s3cret").ok());
    KeychainGuard garde(&trousseau);
    VirtualClock horloge;
    Console& console = Console::shared();
    // The shared console is given a virtual clock for this test.
    console.setClock(&horloge);

    // The launch reads the token, then shows the window: the summary task starts while the read is held.
    QCoro::Task<> lecture = console.lireJeton();
    AppServices services;
    // Only the real chargerResume task, taken from the app's services, is registered here.
    services.launchTasks[LaunchTask::chargerResume] = appServices().launchTasks.at(LaunchTask::chargerResume);
    auto store = fakes::openMemoryStore();
    QWidget content;
    auto* taches = new TachesDeLancement(content, services, store->mainContext());
    content.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return taches->lancements() == 1; }));
    QCoreApplication::processEvents();
    // While the read is held, the console is not configured, no task has finished and no request
    // has been sent.
    EXPECT_FALSE(console.configuree());
    EXPECT_EQ(taches->tachesTerminees(), 0) << "the summary waits for the token";
    EXPECT_EQ(serveur.requestCount(), 0);

    // Once the read is released, the summary finishes exactly once. It sends a single annuaire
    // request, and that request comes first.
    trousseau.laisserPasser();
    ASSERT_TRUE(processEventsUntil([&] { return taches->tachesTerminees() == 1; }));
    EXPECT_TRUE(lecture.isReady());
    EXPECT_TRUE(console.configuree());
    EXPECT_TRUE(console.resumeCharge());
    QStringList requetes;
    for (const FakeRequest& requete : serveur.requests()) {
        requetes.append(QString::fromLatin1(requete.query()));
    }
    EXPECT_EQ(requetes.count(QStringLiteral("a=annuaire")), 1) << requetes.join(u' ').toStdString();
    EXPECT_EQ(requetes.first(), QStringLiteral("a=annuaire"));
    // The console URL lives on the shared settings, so it is cleared to keep later tests off this
    // server.
    AppSettings::shared().setConsoleURL(QString());
}
