/*
 * Tests SauvegardeCpanel. lancer sends one full-backup GET to a cPanel host and turns the answer
 * into a Result. lancerPlanifiees goes through the context's providers, asks those that are due
 * one at a time, stamps each success with now, saves, and posts a notice for each request when
 * backup notices are on. The fixture sets French, a 7-day period and backup notices. BackupServer
 * points the cPanel endpoint at a loopback TLS fake server.
 */
#include "hosting/cpanel/SauvegardeCpanel.h"

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
const QString backupPath = u"/execute/Backup/fullbackup_to_homedir"_s;

// A loopback cPanel server over TLS with a certificate of the test authority; providers name it
// "localhost", and the endpoint gives the scheme and port.
struct BackupServer
{
    // Declared before the server, so it is constructed before it and destroyed after it.
    TrustedTestAuthority trust;
    FakeHttpServer server;

    BackupServer()
    {
        EXPECT_TRUE(server.listenTls(CertificateFactory::leaf()));
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(server.port()));
    }
    // The variable is unset so that later tests do not aim at this server's port once it is gone.
    ~BackupServer()
    {
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
    }
};

class SauvegardeCpanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings& settings = AppSettings::shared();
        settings.setLanguageChoice(u"fr"_s);
        settings.setBackupFrequencyDays(7);
        settings.setNotifSauvegardes(true);
        Notifier::setCentre(&m_centre);
    }
    void TearDown() override
    {
        Notifier::setCentre(nullptr);
    }

    // A provider with cPanel and automatic backup on, the given last-backup stamp, host and
    // account; the token is set after insertion. Nothing is saved here.
    Fournisseur* provider(const QString& nom,
                          std::optional<QDateTime> derniere,
                          const QString& jeton,
                          const QString& hote = u"localhost"_s,
                          const QString& compte = u"bob"_s)
    {
        auto made = std::make_unique<Fournisseur>();
        made->nom = nom;
        made->aCpanelRaw = true;
        made->sauvegardeAuto = true;
        made->derniereSauvegarde = derniere;
        made->hoteCpanel = hote;
        made->utilisateurCpanel = compte;
        Fournisseur* inserted = m_context.insert(std::move(made));
        inserted->setJetonAPI(jeton);
        return inserted;
    }

    void runScheduled()
    {
        // Blocks until the scheduled run has finished, with m_now as its clock.
        QCoro::waitFor(SauvegardeCpanel::lancerPlanifiees(m_context, [this] { return m_now; }));
    }

    const QDateTime m_now = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    RecordingNotificationCentre m_centre;
};

// 604 800 seconds, the 7-day period set in SetUp.
constexpr qint64 semaine = 7 * 86'400;
} // namespace

TEST_F(SauvegardeCpanelTest, DueProvidersAreAskedOneAtATimeAndEachOutcomeIsNoticed)
{
    BackupServer cpanel;
    // The first request is answered with a success and the second with HTTP 500.
    cpanel.server.onSequence(
        "GET",
        backupPath,
        {FakeResponse::ok(R"({"result":{"status":1,"errors":null}})"), FakeResponse::withStatus(500, "oops")});
    // A week and one second ago is due; c, a week less one minute ago, is not.
    const QDateTime aStamp = m_now.addSecs(-semaine - 1);
    const QDateTime cStamp = m_now.addSecs(-semaine + 60);
    // Blanks around the host and the account are trimmed: the header reads "cpanel bob:T0K".
    Fournisseur* a = provider(u"A"_s, aStamp, u"T0K"_s, u" \tlocalhost\t "_s, u"\tbob "_s);
    Fournisseur* b = provider(u"B"_s, std::nullopt, u"T1"_s, u"localhost"_s, u"carl"_s);
    Fournisseur* c = provider(u"C"_s, cStamp, u"T2"_s);
    // D has no token, E is stamped 3 days ahead of now, F has cPanel off and G has automatic
    // backup off; none of them is asked, so only A and B are.
    Fournisseur* d = provider(u"D"_s, std::nullopt, QString());
    Fournisseur* e = provider(u"E"_s, m_now.addDays(3), u"T4"_s);
    Fournisseur* sansCpanel = provider(u"F"_s, std::nullopt, u"T5"_s);
    sansCpanel->aCpanelRaw = false;
    Fournisseur* sansPlanification = provider(u"G"_s, std::nullopt, u"T6"_s);
    sansPlanification->sauvegardeAuto = false;

    runScheduled();

    const QList<FakeRequest> requests = cpanel.server.requests();
    ASSERT_EQ(requests.size(), 2);
    // At most one request is in flight at a time, and they go in insertion order: A first, then B.
    EXPECT_EQ(cpanel.server.maxInFlight(), 1);
    for (const FakeRequest& request : requests) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, backupPath.toUtf8());
    }
    EXPECT_EQ(requests[0].header("Authorization"), "cpanel bob:T0K");
    EXPECT_EQ(requests[1].header("Authorization"), "cpanel carl:T1");

    EXPECT_EQ(a->derniereSauvegarde, m_now);
    // B's 500 leaves it unstamped, so it stays due.
    EXPECT_EQ(b->derniereSauvegarde, std::nullopt);
    EXPECT_EQ(c->derniereSauvegarde, cStamp);
    EXPECT_EQ(d->derniereSauvegarde, std::nullopt);
    EXPECT_EQ(e->derniereSauvegarde, m_now.addDays(3));
    EXPECT_FALSE(m_context.hasChanges()); // the stamp was saved

    const QList<Notice> posted = m_centre.posted();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].identifier, u"sauvegarde.A"_s);
    EXPECT_EQ(posted[0].title, u"Sauvegarde globale"_s);
    EXPECT_EQ(posted[0].body, u"Sauvegarde hebdomadaire lancée chez A."_s);
    EXPECT_EQ(posted[1].identifier, u"sauvegarde.B"_s);
    EXPECT_EQ(posted[1].title, u"Sauvegarde globale"_s);
    EXPECT_EQ(posted[1].body, u"Sauvegarde chez B refusée : HTTP 500"_s);
}

// A period of zero or less counts as one day: 86 401 seconds since the last request is due, but 86
// 340 is not. With a 7-day period, exactly 604 800 seconds is not yet due and one second more is.
// Notices are off, yet successes are still stamped.
TEST_F(SauvegardeCpanelTest, ThePeriodIsAtLeastOneDayAndSwitchedOffNoticesStillStamp)
{
    BackupServer cpanel;
    cpanel.server.on("GET", backupPath, FakeResponse::ok(R"({"result":{"status":1}})"));
    AppSettings::shared().setNotifSauvegardes(false);
    const struct
    {
        const char* why;
        qint64 frequence;
        qint64 depuis; // seconds since the last request
        bool due;
    } cases[] = {
        {"a day and a second, period 0", 0, 86'400 + 1, true},
        {"a minute short of a day, period 0", 0, 86'400 - 60, false},
        {"a day and a second, negative period", -3, 86'400 + 1, true},
        {"exactly the period", 7, semaine, false},
        {"a second past the period", 7, semaine + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppSettings::shared().setBackupFrequencyDays(c.frequence);
        // The case's description doubles as the provider name.
        Fournisseur* fournisseur = provider(QString::fromLatin1(c.why), m_now.addSecs(-c.depuis), u"T"_s);
        const qsizetype before = cpanel.server.requestCount();
        runScheduled();
        EXPECT_EQ(cpanel.server.requestCount(), before + (c.due ? 1 : 0));
        EXPECT_EQ(fournisseur->derniereSauvegarde, c.due ? m_now : m_now.addSecs(-c.depuis));
        // Each case removes and saves its provider, so the next run sees only its own.
        m_context.remove(*fournisseur);
        ASSERT_TRUE(m_context.save().ok());
    }
    EXPECT_TRUE(m_centre.posted().isEmpty());
    // With notices off, the centre is not even asked for authorization.
    EXPECT_EQ(m_centre.authorizationRequests(), 0);
}

TEST_F(SauvegardeCpanelTest, AHostThatIsNotABareHostNameGetsNoRequest)
{
    BackupServer cpanel;
    cpanel.server.on("GET", backupPath, FakeResponse::ok(R"({"result":{"status":1}})"));
    // A path, a user part or a port each make the host invalid: the call fails before any request
    // is sent, and the message names the host.
    for (const QString& hote : {u"h.example/x"_s, u"u@h.example"_s, u"localhost:2083"_s}) {
        SCOPED_TRACE(hote.toStdString());
        const Result<void> result = QCoro::waitFor(SauvegardeCpanel::lancer(hote, u"bob"_s, u"T0K"_s));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.errorMessage(), u"Nom d'hôte cPanel invalide : "_s + hote);
    }
    // The same check applies in a scheduled run: no request, no stamp, and one notice carrying the
    // reason.
    Fournisseur* scheduled = provider(u"H"_s, std::nullopt, u"T0K"_s, u"u@h.example"_s);
    runScheduled();
    EXPECT_EQ(cpanel.server.requestCount(), 0);
    EXPECT_EQ(scheduled->derniereSauvegarde, std::nullopt);
    ASSERT_EQ(m_centre.posted().size(), 1);
    EXPECT_EQ(m_centre.posted()[0].body, u"Sauvegarde chez H refusée : Nom d'hôte cPanel invalide : u@h.example"_s);
}

TEST_F(SauvegardeCpanelTest, TheAnswerDecidesTheOutcome)
{
    BackupServer cpanel;
    const struct
    {
        const char* why;
        FakeResponse response;
        std::optional<QString> error; // nothing: success; empty: any non-empty reason
    } cases[] = {
        {"status 1 with errors succeeds", FakeResponse::ok(R"({"result":{"status":1,"errors":["w"]}})"), std::nullopt},
        {"status 0 joins the errors", FakeResponse::ok(R"({"result":{"status":0,"errors":["a","b"]}})"), u"a · b"_s},
        {"errors null", FakeResponse::ok(R"({"result":{"status":0,"errors":null}})"), u"cPanel a refusé"_s},
        {"errors missing", FakeResponse::ok(R"({"result":{"status":0}})"), u"cPanel a refusé"_s},
        {"errors empty", FakeResponse::ok(R"({"result":{"status":0,"errors":[]}})"), u""_s},
        {"status 2 is refused", FakeResponse::ok(R"({"result":{"status":2,"errors":["non"]}})"), u"non"_s},
        {"forbidden", FakeResponse::withStatus(403, R"({"result":{"status":1}})"), u"HTTP 403"_s},
        {"HTML is unreadable", FakeResponse::ok("<html>login</html>"), u"Réponse cPanel illisible"_s},
        {"no status is unreadable", FakeResponse::ok(R"({"result":{"errors":[]}})"), u"Réponse cPanel illisible"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case registers its own answer before its request.
        cpanel.server.on("GET", backupPath, c.response);
        const Result<void> result = QCoro::waitFor(SauvegardeCpanel::lancer(u"localhost"_s, u"bob"_s, u"T0K"_s));
        EXPECT_EQ(result.ok(), !c.error.has_value());
        // Unreadable answers are checked by prefix only; every other failure must match exactly.
        if (c.error && c.error->startsWith(u"Réponse"_s)) {
            EXPECT_TRUE(result.errorMessage().startsWith(*c.error)) << result.errorMessage().toStdString();
        } else if (c.error) {
            EXPECT_EQ(result.errorMessage(), *c.error);
        }
    }
}
