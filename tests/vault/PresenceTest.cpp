/*
 * Tests the presence probe sonder, which reads each social entry's web address in turn, classifies
 * the answer, records one measure per page read and saves the context once at the end. A fixture
 * ties the probe to a virtual clock and to a local fake server whose request signal stamps each
 * arrival with that clock's time. Pauses and time limits are therefore checked by moving the
 * clock, not by waiting. runToEnd drives a run: it processes events until a new measure appears,
 * then advances 700 ms to release the pause that follows it. The last tests call the static text
 * helpers decoder and nombreAbonnes directly.
 */
#include "vault/social/Presence.h"

#include "fakes/EventLoop.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "model/AppSettings.h"
#include "model/EtatBase.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "vault/social/MesureSociale.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Every request the probe sends must carry exactly this User-Agent header, as the classification
// test checks.
constexpr char s_presenceUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/17.0 Safari/605.1.15";

// A page of exactly `size` bytes: `content`, then filler.
QByteArray presencePage(qsizetype size, const QByteArray& content = {})
{
    QByteArray page = "<html><head>" + content + "</head><body>";
    // Filler makes the page exactly size bytes long when the head fits within size.
    page += QByteArray(size - page.size(), 'x');
    return page;
}

// A profile page of 6000 bytes carrying these Open Graph tags as written.
QByteArray presenceProfile(const QByteArray& tags)
{
    // 6000 bytes is above the 4000-byte threshold under which a page is not classified by its
    // tags.
    return presencePage(6000, tags);
}

// The three values one measure is expected to hold.
struct PresenceExpected
{
    EtatCompte etat;
    qint64 abonnes;
    QString detail;
};

class PresenceTest : public testing::Test
{
protected:
    PresenceTest()
    {
        // French is set for each test, so network failures read "Réseau injoignable" unless a test
        // picks another language.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        EXPECT_TRUE(m_server.listen());
        m_presence.setClock(&m_clock);
        // Each request the server receives is stamped with virtual time, so the spacing between
        // two page reads can be checked exactly.
        QObject::connect(&m_server, &FakeHttpServer::requestReceived, &m_server, [this] {
            m_requestTimes.push_back(m_clock.now());
        });
    }

    Credential* entry(const QString& address)
    {
        // Entries are kept by the fixture and never inserted in the context. Only their uid and
        // their address, held in hostText, matter to the probe.
        m_entries.push_back(std::make_unique<Credential>(CredentialKind::social, u"Compte"_s, nullptr));
        m_entries.back()->hostText = address;
        return m_entries.back().get();
    }
    Credential* entryAt(const QString& path)
    {
        return entry(m_server.url(path).toString());
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }
    QList<MesureSociale*> measures()
    {
        return context().fetch<MesureSociale>();
    }

    // Runs a probe to its end, letting each 0.7 s pause pass as soon as the page before it is measured.
    // `paused`: how many measures of the context had their pause already.
    void runToEnd(QCoro::Task<> run, qsizetype paused = 0)
    {
        // A measure count above seen means a page was just measured and its pause has begun, so
        // advancing exactly 700 ms releases it. If events stop without either condition becoming
        // true, the ASSERT ends this helper with a fatal failure.
        qsizetype seen = paused;
        while (!run.isReady()) {
            ASSERT_TRUE(processEventsUntil([&] { return run.isReady() || measures().size() > seen; }));
            if (measures().size() > seen) {
                ++seen;
                m_clock.advance(700ms);
            }
        }
    }

    void expectMeasure(const MesureSociale* measure, const Credential* from, const PresenceExpected& expected)
    {
        EXPECT_EQ(measure->compteUID, from->uid);
        EXPECT_EQ(measure->etat(), expected.etat);
        EXPECT_EQ(measure->abonnes, expected.abonnes);
        EXPECT_EQ(measure->detail, expected.detail);
    }

    FakeHttpServer m_server;
    VirtualClock m_clock;
    Presence m_presence;
    // Each test starts with a fresh in-memory store, so measure counts start at zero.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    std::vector<std::unique_ptr<Credential>> m_entries;
    std::vector<Clock::Instant> m_requestTimes;
};
} // namespace

TEST_F(PresenceTest, EachAnswerIsClassifiedBySizeRedirectMarkerAndOpenGraphTitle)
{
    // Entities are decoded once, so the title &amp;amp; ends as &amp;. The description yields 1234
    // followers.
    const QByteArray goodTags = R"(<meta property="og:title" content="A &amp;amp; B">)"
                                R"(<meta property="og:description" content="1 234 abonnés">)";
    // Pages under 4000 bytes, or carrying the exact "Redirecting..." marker, are indetermine with
    // the detail "HTTP status · size o". For example, "busy" is 4 bytes. Other pages take enLigne
    // from the first og:title tag, but only if it is written as property then content, in double
    // quotes, with single spaces, and its text is not empty. Tag and attribute names match in any
    // case. Otherwise the page is introuvable, with the status alone.
    const struct
    {
        const char* path;
        FakeResponse response;
        PresenceExpected expected;
    } cases[] = {
        {"/small",
         FakeResponse::ok(presencePage(3999, R"(<meta property="og:title" content="Trop court">)")),
         {EtatCompte::indetermine, -1, u"HTTP 200 · 3999 o"_s}},
        {"/small-error", FakeResponse::withStatus(503, "busy"), {EtatCompte::indetermine, -1, u"HTTP 503 · 4 o"_s}},
        {"/exact", FakeResponse::ok(presencePage(4000)), {EtatCompte::introuvable, -1, u"HTTP 200"_s}},
        {"/redirecting",
         FakeResponse::ok(presencePage(5000, R"(<title>Redirecting...</title><meta property="og:title" content="T">)")),
         {EtatCompte::indetermine, -1, u"HTTP 200 · 5000 o"_s}},
        // The marker's case is exact: another case goes on to the title.
        {"/redirecting-lower",
         FakeResponse::ok(presenceProfile(R"(<title>redirecting</title><meta property="og:title" content="Kept">)")),
         {EtatCompte::enLigne, -1, u"Kept"_s}},
        // The status decides nothing.
        {"/gone",
         FakeResponse::withStatus(404, presenceProfile(goodTags)),
         {EtatCompte::enLigne, 1234, u"A &amp; B"_s}},
        {"/empty-title",
         FakeResponse::ok(
             presenceProfile(R"(<meta property="og:title" content=""><meta property="og:title" content="Late">)")),
         {EtatCompte::introuvable, -1, u"HTTP 200"_s}},
        {"/no-description",
         FakeResponse::ok(presenceProfile(R"(<meta property="og:title" content="Solo">)")),
         {EtatCompte::enLigne, -1, u"Solo"_s}},
        {"/loud",
         FakeResponse::ok(presenceProfile(R"(<META PROPERTY="OG:TITLE" CONTENT="Loud">)"
                                          R"(<Meta Property="Og:Description" Content="12,345 Followers">)")),
         {EtatCompte::enLigne, 12345, u"Loud"_s}},
        {"/other-order",
         FakeResponse::ok(presenceProfile(R"(<meta content="X" property="og:title">)")),
         {EtatCompte::introuvable, -1, u"HTTP 200"_s}},
        {"/single-quotes",
         FakeResponse::ok(presenceProfile(R"(<meta property='og:title' content='X'>)")),
         {EtatCompte::introuvable, -1, u"HTTP 200"_s}},
        {"/other-spacing",
         FakeResponse::withStatus(410, presenceProfile(R"(<meta  property="og:title" content="X">)")),
         {EtatCompte::introuvable, -1, u"HTTP 410"_s}},
        // Read as UTF-8 whatever the page says; bad bytes do not stop the reading.
        {"/latin1",
         FakeResponse::ok(presenceProfile("\xE9\xFF<meta property=\"og:title\" content=\"Caf\xC3\xA9 \xFF\">"))
             .header("Content-Type", "text/html; charset=iso-8859-1"),
         {EtatCompte::enLigne, -1, u"Café \uFFFD"_s}},
        {"/moved",
         FakeResponse::redirect(m_server.url(u"/landed"_s), 301),
         {EtatCompte::enLigne, 1234, u"A &amp; B"_s}},
    };
    // The redirect target is served but has no entry of its own. It shows up only as one extra
    // request.
    m_server.on("GET", u"/landed"_s, FakeResponse::ok(presenceProfile(goodTags)));
    QList<Credential*> entries;
    for (const auto& row : cases) {
        m_server.on("GET", QString::fromLatin1(row.path), row.response);
        entries.append(entryAt(QString::fromLatin1(row.path)));
    }

    runToEnd(m_presence.sonder(entries, context()));

    const QList<MesureSociale*> taken = measures();
    // Measures come back in the order they were made, which is the order of the entries.
    ASSERT_EQ(taken.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        expectMeasure(taken.at(i), entries.at(i), cases[i].expected);
    }
    EXPECT_FALSE(context().hasChanges()) << "saved at the end of the run";
    const QList<FakeRequest> received = m_server.requests();
    ASSERT_EQ(received.size(), qsizetype(std::size(cases)) + 1); // the redirect's target too
    for (const FakeRequest& request : received) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("User-Agent"), QByteArray(s_presenceUserAgent));
    }
    // A peak of one request in flight shows that no two reads overlapped.
    EXPECT_EQ(m_server.maxInFlight(), 1);
}

TEST_F(PresenceTest, PagesAreReadOneAfterAnotherWithAPauseAfterEach)
{
    m_server.on("GET", u"/a"_s, FakeResponse::ok(presenceProfile(R"(<meta property="og:title" content="A">)")));
    m_server.on("GET", u"/b"_s, FakeResponse::withStatus(404, presencePage(10)));
    QSignalSpy states(&m_presence, &Presence::enCoursChanged);
    QCoro::Task<> run = m_presence.sonder({entryAt(u"/a"_s), entryAt(u"/b"_s)}, context());
    // The run is marked in progress before sonder first suspends, so it is already true when the
    // task is returned.
    EXPECT_TRUE(m_presence.enCours());

    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 1; }));
    // The pause is timed from the first measure, since the probe waits after the page is measured.
    const Clock::Instant firstAnswer = m_clock.now();
    // A second call while the run goes on returns at once and reads nothing.
    QCoro::Task<> second = m_presence.sonder({entryAt(u"/a"_s)}, context());
    // The ignored second call must not add a measure, a request or a state signal, as the counts
    // below confirm.
    EXPECT_TRUE(second.isReady());
    m_clock.advance(699ms);
    // The 50 ms of real event processing would let a request leave if the pause were shorter than
    // 700 ms.
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_EQ(m_server.requestCount(), 1) << "not before the pause is over";
    m_clock.advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 2; }));
    ASSERT_EQ(m_requestTimes.size(), 2u);
    // Exactly 700 ms separate the first measure from the second request.
    EXPECT_EQ(m_requestTimes.at(1) - firstAnswer, 700ms);

    // The pause follows the last page too; the save and the end come after it.
    m_clock.advance(699ms);
    // One millisecond before the last pause ends, the run is still open and its measures are
    // unsaved.
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.isReady());
    EXPECT_TRUE(context().hasChanges());
    m_clock.advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return run.isReady(); }));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(m_presence.enCours());
    // Exactly two state signals are emitted: true when the run starts and false when it ends.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0).at(0).toBool(), true);
    EXPECT_EQ(states.at(1).at(0).toBool(), false);
    EXPECT_EQ(measures().size(), 2);
    EXPECT_EQ(m_server.requestCount(), 2);
    EXPECT_EQ(m_server.maxInFlight(), 1);
}

TEST_F(PresenceTest, AddressesWithoutSchemeAreSkippedWithoutRequestMeasureOrPause)
{
    const Clock::Instant start = m_clock.now();
    QList<Credential*> entries;
    // A missing scheme, an empty address, white space only and plain words each give no request,
    // no measure and no pause.
    for (const QString& address : {u"instagram.com/x"_s, QString(), u" \t\u00A0 "_s, u"not an address"_s}) {
        entries.append(entry(address));
    }
    // Spaces of any width and tabs around an address are not part of it.
    m_server.on("GET", u"/padded"_s, FakeResponse::ok(presenceProfile(R"(<meta property="og:title" content="P">)")));
    // An em space and a tab before the address, and a space and a no-break space after it, are
    // trimmed.
    Credential* padded = entry(u"\u2003\t"_s + m_server.url(u"/padded"_s).toString() + u" \u00A0"_s);
    entries.append(padded);

    runToEnd(m_presence.sonder(entries, context()));

    const QList<MesureSociale*> taken = measures();
    ASSERT_EQ(taken.size(), 1);
    expectMeasure(taken.first(), padded, {EtatCompte::enLigne, -1, u"P"_s});
    EXPECT_EQ(m_server.requestCount(), 1);
    // Only the one page read costs a pause, so the clock moved 700 ms in all.
    EXPECT_EQ(m_clock.now() - start, 700ms) << "one pause, for the one page read";
}

TEST_F(PresenceTest, OnlyTheWebIsReadOtherSchemesFailWithNothingRead)
{
    // English here, so the failure detail is "Network unreachable".
    AppSettings::shared().setLanguageChoice(u"en"_s);
    // The ftp address points at the fake server's own port, so any connection attempt would show
    // in connectionCount.
    const QString ftp = u"ftp://127.0.0.1:%1/x"_s.arg(m_server.port());
    const QList<Credential*> entries = {
        entry(u"file:///etc/hostname"_s),
        entry(ftp),
        entry(u"data:text/plain;base64,SGVsbG8="_s),
    };
    QCoro::Task<> run = m_presence.sonder(entries, context());
    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 1; }));
    // Only the first failure is watched by hand, to show that it too is followed by the pause.
    // runToEnd then gets 1 because that pause has just been released.
    m_clock.advance(699ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(measures().size(), 1) << "each failed reading is followed by the pause";
    m_clock.advance(1ms);
    runToEnd(std::move(run), 1);

    const QList<MesureSociale*> taken = measures();
    ASSERT_EQ(taken.size(), entries.size());
    for (qsizetype i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(entries.at(i)->hostText.toStdString());
        expectMeasure(taken.at(i), entries.at(i), {EtatCompte::indetermine, -1, u"Network unreachable"_s});
    }
    EXPECT_EQ(m_server.requestCount(), 0);
    // Not even a connection is opened for these schemes.
    EXPECT_EQ(m_server.connectionCount(), 0);
}

TEST_F(PresenceTest, AClosedPortGivesTheNetworkTextInTheLanguageOfTheMoment)
{
    // The failure text follows the language set at the moment the measure is made, here German.
    AppSettings::shared().setLanguageChoice(u"de"_s);
    // A port with no listener, so the connection is refused.
    Credential* closed = entry(u"http://127.0.0.1:%1/profil"_s.arg(FakeHttpServer::unusedPort()));

    runToEnd(m_presence.sonder({closed}, context()));

    ASSERT_EQ(measures().size(), 1);
    expectMeasure(measures().first(), closed, {EtatCompte::indetermine, -1, u"Netzwerk nicht erreichbar"_s});
}

TEST_F(PresenceTest, APageServedOverTlsIsReadWithTheTrustedAuthority)
{
    TrustedTestAuthority trust;
    FakeHttpServer secure;
    // The server presents the test leaf certificate. Success means a measure is taken and there
    // are no failed handshakes while trust is alive.
    ASSERT_TRUE(secure.listenTls(CertificateFactory::leaf()));
    secure.on("GET",
              u"/@compte"_s,
              FakeResponse::ok(
                  presenceProfile(R"(<meta property="og:title" content="Compte &#x2019;officiel&#xb7;">)"
                                  R"(<meta property="og:description" content="3 456 J’aime · 12 en parlent">)")));
    Credential* account = entry(secure.url(u"/@compte"_s).toString());

    runToEnd(m_presence.sonder({account}, context()));

    ASSERT_EQ(measures().size(), 1);
    // The hex references in the title are decoded, and the first count in the description, 3 456,
    // gives 3456.
    expectMeasure(measures().first(), account, {EtatCompte::enLigne, 3456, u"Compte ’officiel·"_s});
    EXPECT_EQ(secure.failedHandshakes(), 0);
}

TEST_F(PresenceTest, ASilentServerIsUnreachableAfterTwentySeconds)
{
    m_server.on("GET", u"/silent"_s, FakeResponse::silent());
    QCoro::Task<> run = m_presence.sonder({entryAt(u"/silent"_s)}, context());
    ASSERT_TRUE(processEventsUntil([&] { return m_server.requestCount() == 1; }));
    // The network thread tells the client that its request left only after the server may have read it, and
    // that news restarts the silence limit: let it arrive before time moves, or a loaded machine would
    // start the limit late.
    processEventsUntil([] { return false; }, 200ms);
    // Timing starts only after the settling wait above.
    const Clock::Instant sent = m_clock.now();
    // One millisecond short of 20 s there is no measure yet. The last millisecond brings the
    // failure.
    m_clock.advance(20s - 1ms);
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_TRUE(measures().isEmpty()) << "not before its limit";
    m_clock.advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 1; }));
    EXPECT_EQ(m_clock.now() - sent, 20s);
    EXPECT_EQ(measures().first()->etat(), EtatCompte::indetermine);
    EXPECT_EQ(measures().first()->detail, u"Réseau injoignable"_s);
    runToEnd(std::move(run));
    EXPECT_FALSE(m_presence.enCours());
}

TEST_F(PresenceTest, AnEndlessBodyStopsAtTheSizeCap)
{
    // 64 KiB chunks with no delay between them make a body that never ends.
    m_server.on("GET", u"/flood"_s, FakeResponse::endlessBody(QByteArray(64 * 1024, 'f'), 0ms));
    const Clock::Instant start = m_clock.now();
    QCoro::Task<> run = m_presence.sonder({entryAt(u"/flood"_s)}, context());
    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 1; }, 60s));
    // The clock never moved, so the size cap, not a time limit, ended the read.
    EXPECT_EQ(m_clock.now(), start) << "ended by the cap, not by a time limit";
    EXPECT_EQ(measures().first()->etat(), EtatCompte::indetermine);
    EXPECT_EQ(measures().first()->abonnes, -1);
    EXPECT_EQ(measures().first()->detail, u"Réseau injoignable"_s);
    runToEnd(std::move(run));
}

TEST_F(PresenceTest, ABodyThatKeepsTricklingEndsAtTheTotalLimit)
{
    // This server runs on its own thread, so its 1 ms ticks keep arriving while the test thread
    // processes events.
    FakeHttpServer trickling(FakeHttpServer::Threading::ownThread);
    ASSERT_TRUE(trickling.listen());
    trickling.on("GET", u"/trickle"_s, FakeResponse::endlessBody("tick", 1ms));
    QCoro::Task<> run = m_presence.sonder({entry(trickling.url(u"/trickle"_s).toString())}, context());
    ASSERT_TRUE(processEventsUntil([&] { return trickling.requestCount() == 1; }));
    const Clock::Instant sent = m_clock.now();
    // Data arrives between the steps, so the 20 s limit on silence never runs out; 60 s in all does.
    for (int step = 0; step < 20 && measures().isEmpty(); ++step) {
        processEventsUntil([&] { return !measures().isEmpty(); }, 30ms);
        if (measures().isEmpty()) {
            m_clock.advance(5s);
        }
    }
    ASSERT_TRUE(processEventsUntil([&] { return measures().size() == 1; }));
    // 12 steps × 5 s = 60 s exactly.
    EXPECT_EQ(m_clock.now() - sent, 60s);
    EXPECT_EQ(measures().first()->etat(), EtatCompte::indetermine);
    EXPECT_EQ(measures().first()->detail, u"Réseau injoignable"_s);
    runToEnd(std::move(run));
}

TEST_F(PresenceTest, AnEmptyListStillSavesAndEndsAtOnce)
{
    // A change left pending by someone else shows that the save happened.
    context().insert(std::make_unique<Credential>(CredentialKind::other, u"En attente"_s, nullptr));
    QSignalSpy states(&m_presence, &Presence::enCoursChanged);
    QCoro::Task<> run = m_presence.sonder({}, context());
    // With no entries the task is ready on return. The state went true then false synchronously,
    // giving two signals, and the save cleared the pending insert.
    EXPECT_TRUE(run.isReady());
    EXPECT_FALSE(m_presence.enCours());
    EXPECT_EQ(states.size(), 2);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(measures().isEmpty());
}

TEST_F(PresenceTest, MeasuresOfARefusedSaveStayPendingForTheNextSave)
{
    m_server.on("GET", u"/a"_s, FakeResponse::ok(presenceProfile(R"(<meta property="og:title" content="A">)")));
    // Writes fail from here on, so the run's save is refused.
    fakes::refuseWrites(*m_store, true);
    runToEnd(m_presence.sonder({entryAt(u"/a"_s), entryAt(u"/a"_s)}, context()));
    // A refused save shows up in the shared failure count, which may rise only after the run has
    // ended.
    ASSERT_TRUE(processEventsUntil([] { return EtatBase::shared().echecs() > 0; }));
    // Two entries were read, but the run attempted only one save.
    EXPECT_EQ(EtatBase::shared().echecs(), 1) << "one save per run";
    EXPECT_EQ(measures().size(), 2);
    EXPECT_TRUE(context().hasChanges());
    EXPECT_FALSE(m_presence.enCours());

    fakes::refuseWrites(*m_store, false);
    // An empty run still saves, so the two pending measures now reach the store.
    runToEnd(m_presence.sonder({}, context()));
    EXPECT_FALSE(context().hasChanges());
    const auto rows = m_store->select(u"SELECT ZCOMPTEUID, ZDETAIL FROM ZMESURESOCIALE"_s);
    ASSERT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).at(1).toString(), u"A"_s);
}

TEST(PresenceDecoder, EntitiesThenHexadecimalReferencesAreDecoded)
{
    // Named entities are replaced in one pass each, with &amp; first. So &amp;lt; becomes &lt; and
    // then <, and &#039; is among them. Hex references with a lower-case x are then decoded by
    // searching again from the start after each replacement, so a decoded & or ; can form a new
    // reference. Decimal references, upper-case X, unknown names and an empty hex reference are
    // left as they are. A surrogate, or a value past U+10FFFF, stops decoding at that point.
    const std::pair<QString, QString> cases[] = {
        {u"A &amp;amp; B"_s, u"A &amp; B"_s}, // one pass per entity
        {u"&amp;lt;"_s, u"<"_s},              // the ampersand first
        {u"&#039;&quot;&lt;&gt;&#x2019;&#xb7;"_s, u"'\"<>’·"_s},
        {u"&#x26;#x41;"_s, u"A"_s}, // searched again from the start after each replacement
        {u"&#x26;#x26;#x26;#x26;#x42;"_s, u"B"_s},
        {u"&#x4&#x31;;"_s, u"A"_s}, // a reference completed by the one decoded after it
        {u"&#x1F600; &#x0000000041;"_s, u"\U0001F600 A"_s},
        {u"&#x41;&#xD800;&#x42;"_s, u"A&#xD800;&#x42;"_s}, // a surrogate stops the loop there
        {u"&#xD800; &#x41;"_s, u"&#xD800; &#x41;"_s},
        {u"&#x110000;"_s, u"&#x110000;"_s},
        {u"&#x1FFFFFFFF;"_s, u"&#x1FFFFFFFF;"_s},
        {u"&#X41;"_s, u"&#X41;"_s}, // the x in lower case only
        {u"&#65; &nbsp; &AMP; &#x;"_s, u"&#65; &nbsp; &AMP; &#x;"_s},
        {u"&#x3B;&#x41&#x3B;"_s, u";A"_s}, // a decoded ";" completes the reference before it
    };
    // For example, in &#x4&#x31;; only &#x31; is a complete reference. It gives 1, which forms
    // &#x41; and then A.
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(Presence::decoder(input), expected);
    }
}

TEST(PresenceDecoder, ALongChainOfReferencesDecodesToItsEnd)
{
    // Every replacement makes a new reference at the very start: decoded as if searched again each time.
    QString chain = u"&#x26;"_s;
    // Each step turns the leading &#x26; into &, which joins the next #x26; into a new reference.
    // After all the copies, &#x5A; gives Z.
    for (int i = 0; i < 50'000; ++i) {
        chain += u"#x26;"_s;
    }
    chain += u"#x5A;"_s;
    EXPECT_EQ(Presence::decoder(chain), u"Z"_s);
}

TEST(PresenceFollowers, TheFirstCountBeforeAKeywordIsRead)
{
    // The first count followed by a keyword is read, with commas and ordinary spaces joining digit
    // groups: 2,5 gives 25. A no-break space, even one written as a reference and decoded first,
    // splits the groups, so only the last group counts. A dot as in 1.2K gives -1. So do non-ASCII
    // digits and any value past the largest qint64, such as twenty digits.
    const std::pair<QString, qint64> cases[] = {
        {u"12,345 followers"_s, 12345},
        {u"1 234 abonnés"_s, 1234},
        {u"3 456 J’aime · 12 en parlent"_s, 3456},
        {u"3 456 J'aime"_s, 3456},
        {u"1,234 Followers, 56 Following"_s, 1234},
        {u"1.2K followers"_s, -1},
        {u"5.6M likes"_s, -1},
        {u"007 followers"_s, 7},
        {u"1\u00A0234 abonnés"_s, 234}, // a no-break space is white space, not a group separator
        {u"2,5 abonnés"_s, 25},
        {u"12 345 678 901 234 567 890 Abonnenten"_s, -1}, // twenty digits: too large
        {u"9223372036854775807 followers"_s, 9223372036854775807},
        {u"\u0661\u0662 followers"_s, -1}, // digits of another script are not read
        {u"1 234 abonnements"_s, 1234},
        {u"1&#xa0;234 abonnés"_s, 234}, // decoded first
        {u"nothing to count here"_s, -1},
        {QString(), -1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Presence::nombreAbonnes(text), expected);
    }
}
