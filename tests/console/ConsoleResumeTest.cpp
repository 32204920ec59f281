/*
 * Tests of Console's summary pass (chargerResume) and events load against a loopback
 * FakeHttpServer, with a virtual clock and an in-memory keychain. Each test routes exact query
 * strings to JSON bodies or 500s, runs a pass to completion with QCoro::waitFor, then checks the
 * queries received and their order, the counters and caches, and how many changed signals fired. A
 * pass asks for the directory, the mailboxes and the events, then for tickets and orders per
 * installation. Installations come from the mailboxes' instances, or from the endpoint host's
 * first label when there are none.
 */
#include "console/Console.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Only the instance and mailbox number vary; the other members are fixed, so mailboxes differ only
// by the instance#number id.
QByteArray resumeBoite(const char* instance, int boite)
{
    return QByteArrayLiteral(R"({"instance":")") + instance + R"(","boite_id":)" + QByteArray::number(boite)
           + R"(,"boite":"B","courriel":"b@example.org","domaine":"example.org","conversations":1})";
}

// Only the address varies, which is what the unique-people count looks at.
QByteArray resumePersonne(const char* courriel)
{
    return QByteArrayLiteral(R"({"source":"wp","site":"s","identifiant":"1","nom":"n","courriel":")") + courriel
           + R"(","statut":"","inscrit":"","abonne":false,"service":false})";
}

// A configured console against a loopback endpoint at /c.php whose actions are routed one by one; anything
// not routed answers 500.
class ConsoleResume : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server must listen first: the console URL set next is built from its port.
        ASSERT_TRUE(server.listen());
        AppSettings::shared().setConsoleURL(server.url(u"/c.php"_s).toString());
        ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
        // configuree is checked only after both the URL and the token are in place.
        ASSERT_TRUE(console.configuree());
        console.setClock(&clock);
        server.on("GET", u"/c.php"_s, FakeResponse::withStatus(500));
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        // AppSettings is shared, so the URL is cleared to keep it from reaching the next test.
        AppSettings::shared().setConsoleURL(QString());
    }

    void repondre(const char* requete, const QByteArray& corps)
    {
        // A route matches the path plus this exact query string, so a request with a different
        // parameter order falls through to the 500 route.
        server.on("GET", u"/c.php?"_s + QString::fromUtf8(requete), FakeResponse::ok(corps));
    }
    void echouer(const char* requete)
    {
        server.on("GET", u"/c.php?"_s + QString::fromUtf8(requete), FakeResponse::withStatus(500));
    }
    void charger(bool force)
    {
        // Blocks until the pass's coroutine finishes, so its requests and signals are all in
        // before the checks.
        QCoro::waitFor(console.chargerResume(force));
    }
    // The queries received since `depuis`, in order.
    QStringList requetes(qsizetype depuis = 0) const
    {
        QStringList liste;
        const QList<FakeRequest> recues = server.requests();
        for (qsizetype i = depuis; i < recues.size(); ++i) {
            liste.append(QString::fromLatin1(recues.at(i).query()));
        }
        return liste;
    }

    // memory is declared before the guard that receives its address, so it outlives the guard.
    MemoryKeychain memory;
    KeychainGuard guard{&memory};
    FakeHttpServer server;
    VirtualClock clock;
    // Declared last, the console is destroyed first, before the clock it was given and the server
    // it talks to.
    Console console;
};
} // namespace

TEST_F(ConsoleResume, APassAsksInOrderAndCountsEveryInstallationOnce)
{
    repondre("a=annuaire", "{\"gens\":[" + resumePersonne("a@x.org") + "," + resumePersonne("A@X.org") + "]}");
    repondre("a=helpdesks",
             "{\"helpdesks\":[" + resumeBoite("b", 1) + "," + resumeBoite("a", 1) + "," + resumeBoite("b", 2) + "]}");
    repondre("a=evenements&limite=30&tout=1",
             R"({"evenements":[{"id":1,"evenement":"user.replied","vu":false}],"total":5,"non_vus":3})");
    repondre(
        "a=tickets&site=a",
        R"({"tickets":[{"id":1,"status":1},{"id":2,"status":2},{"id":3,"status":3},{"id":4},{"id":5,"status":2}]})");
    repondre("a=commandes&site=a", R"({"commandes":[{"id":1},{"id":2}],"chiffre_affaires":30.5,"payees":1})");
    // Site b's ticket failure leaves its orders counted, and only site a's five tickets make the
    // total.
    echouer("a=tickets&site=b"); // its orders still count
    repondre("a=commandes&site=b", R"({"commandes":[{"id":3}],"chiffre_affaires":12,"payees":1})");

    charger(false);
    EXPECT_EQ(requetes(),
              (QStringList{u"a=annuaire"_s,
                           u"a=helpdesks"_s,
                           u"a=evenements&limite=30&tout=1"_s,
                           u"a=tickets&site=a"_s,
                           u"a=commandes&site=a"_s,
                           u"a=tickets&site=b"_s,
                           u"a=commandes&site=b"_s}));
    EXPECT_EQ(console.ticketsOuverts(), 3);
    EXPECT_EQ(console.ticketsTotal(), 5);
    // Orders 2 + 1 = 3 and revenue 30.5 + 12 = 42.5 sum over both installations.
    EXPECT_EQ(console.commandesTotal(), 3);
    EXPECT_DOUBLE_EQ(console.chiffreAffaires(), 42.5);
    EXPECT_TRUE(console.resumeCharge());
    EXPECT_EQ(console.annuaireCache().size(), 2);
    EXPECT_EQ(console.personnesUniques(), 1); // the same address in two letter cases
    EXPECT_EQ(console.helpdesksCache().size(), 3);
    EXPECT_EQ(console.evenementsCache().size(), 1);
    EXPECT_EQ(console.evenementsNonVus(), 3);

    // Once loaded, only a forced pass asks again.
    const qsizetype apres = server.requestCount();
    charger(false);
    EXPECT_EQ(server.requestCount(), apres);
    charger(true);
    // A forced pass sends all seven requests again.
    EXPECT_EQ(requetes(apres).size(), 7);
}

TEST_F(ConsoleResume, APassWhereEverythingFailsWritesZerosAndKeepsTheCaches)
{
    repondre("a=helpdesks", "{\"helpdesks\":[" + resumeBoite("z", 1) + "]}");
    repondre("a=annuaire", "{\"gens\":[" + resumePersonne("a@x.org") + "]}");
    repondre("a=evenements&limite=30&tout=1",
             R"({"evenements":[{"id":1,"evenement":"user.replied","vu":false}],"total":5,"non_vus":3})");
    repondre("a=tickets&site=z", R"({"tickets":[{"id":1,"status":1}]})");
    repondre("a=commandes&site=z", R"({"commandes":[{"id":1}],"chiffre_affaires":3,"payees":1})");
    charger(true);
    ASSERT_EQ(console.ticketsTotal(), 1);

    // Brings back the catch-all 500 before the individual routes are turned into failures.
    server.on("GET", u"/c.php"_s, FakeResponse::withStatus(500));
    for (const char* requete :
         {"a=helpdesks", "a=annuaire", "a=evenements&limite=30&tout=1", "a=tickets&site=z", "a=commandes&site=z"}) {
        echouer(requete);
    }
    const qsizetype avant = server.requestCount();
    QSignalSpy changed(&console, &Console::changed);
    charger(true);
    // The installations come from the mailboxes loaded before.
    EXPECT_EQ(requetes(avant).mid(3), (QStringList{u"a=tickets&site=z"_s, u"a=commandes&site=z"_s}));
    EXPECT_EQ(console.ticketsOuverts(), 0);
    EXPECT_EQ(console.ticketsTotal(), 0);
    EXPECT_EQ(console.commandesTotal(), 0);
    EXPECT_EQ(console.chiffreAffaires(), 0);
    EXPECT_TRUE(console.resumeCharge());
    // Failed list loads keep the previous directory, mailboxes and events, while the counters are
    // zeroed.
    EXPECT_EQ(console.annuaireCache().size(), 1);
    EXPECT_EQ(console.helpdesksCache().size(), 1);
    EXPECT_EQ(console.evenementsCache().size(), 1);
    EXPECT_EQ(console.evenementsNonVus(), 3);
    EXPECT_EQ(changed.count(), 4); // the four counters, nothing else
}

TEST_F(ConsoleResume, WithoutMailboxesTheInstallationIsTheAddressHostsFirstLabel)
{
    repondre("a=helpdesks", R"({"helpdesks":[]})");
    charger(true);
    // The endpoint's host is 127.0.0.1: its first label.
    EXPECT_EQ(requetes().mid(3), (QStringList{u"a=tickets&site=127"_s, u"a=commandes&site=127"_s}));

    // The first label keeps its case; a relative path, a scheme-less name or a leading space
    // yields no installation, and so does an empty address.
    const std::pair<const char*, std::optional<QString>> adresses[] = {
        {"https://console.example.com/x.php?y=1", u"console"_s},
        {"https://Console.Example.com", u"Console"_s},
        {"https://localhost:8443/c.php", u"localhost"_s},
        {"https://..:1/c", u".."_s},
        {"/x.php", std::nullopt},
        {"console.example.com", std::nullopt}, // no scheme: a path, no host
        {" https://console.example.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [adresse, installation] : adresses) {
        SCOPED_TRACE(adresse);
        EXPECT_EQ(Console::installationParDefaut(QString::fromUtf8(adresse)), installation);
    }
}

TEST_F(ConsoleResume, AnAddressWithoutHostAsksNoInstallationAndZeroesTheCounters)
{
    repondre("a=helpdesks", R"({"helpdesks":[]})");
    repondre("a=tickets&site=127", R"({"tickets":[{"id":1,"status":1}]})");
    charger(true);
    ASSERT_EQ(console.ticketsTotal(), 1);

    AppSettings::shared().setConsoleURL(u"/c.php"_s); // set, but no URL a request can go to
    const qsizetype avant = server.requestCount();
    // With no host, no request is sent at all, yet the counters are zeroed and the summary still
    // counts as loaded.
    charger(true);
    EXPECT_EQ(server.requestCount(), avant);
    EXPECT_EQ(console.ticketsTotal(), 0);
    EXPECT_EQ(console.ticketsOuverts(), 0);
    EXPECT_TRUE(console.resumeCharge());
}

TEST_F(ConsoleResume, NotConfiguredNothingIsAskedNorChanged)
{
    // Two unconfigured states follow: first no token, then a token with a whitespace-only URL.
    ASSERT_TRUE(Keychain::delete_(u"console.token"_s));
    QSignalSpy changed(&console, &Console::changed);
    charger(true);
    QCoro::waitFor(console.chargerEvenements());
    AppSettings::shared().setConsoleURL(u" \t"_s);
    ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
    // Only signals from the second round are counted; the request count covers both rounds.
    changed.clear();
    charger(true);
    QCoro::waitFor(console.chargerEvenements());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(console.resumeCharge());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ConsoleResume, ObserversHearRealChangesAndEveryDirectoryOrEventsWrite)
{
    repondre("a=annuaire", "{\"gens\":[" + resumePersonne("a@x.org") + "]}");
    repondre("a=helpdesks", "{\"helpdesks\":[" + resumeBoite("a", 1) + "]}");
    repondre("a=evenements&limite=30&tout=1", R"({"evenements":[],"total":0,"non_vus":0})");
    repondre("a=tickets&site=a", R"({"tickets":[{"id":1,"status":1}]})");
    repondre("a=commandes&site=a", R"({"commandes":[],"chiffre_affaires":0,"payees":0})");
    charger(true);

    QSignalSpy changed(&console, &Console::changed);
    // Counters and mailboxes signal only on a real change, while the directory and the events are
    // written and signalled on every pass.
    charger(true); // the same answers: only the directory and the events are written again
    EXPECT_EQ(changed.count(), 2);

    changed.clear();
    repondre("a=helpdesks", "{\"helpdesks\":[" + resumeBoite("a", 2) + "]}");
    // The new mailbox keeps instance a, so the tickets route is the same and only its answer
    // changes.
    repondre("a=tickets&site=a", R"({"tickets":[{"id":1,"status":1},{"id":2,"status":3}]})");
    charger(true);
    EXPECT_EQ(changed.count(), 4); // directory, mailboxes, events, all tickets

    changed.clear();
    echouer("a=evenements&limite=30&tout=1");
    // A failed events load emits nothing.
    QCoro::waitFor(console.chargerEvenements());
    EXPECT_EQ(changed.count(), 0);
    repondre("a=evenements&limite=30&tout=1",
             R"({"evenements":[{"id":1,"evenement":"x","vu":true}],"total":1,"non_vus":0})");
    QCoro::waitFor(console.chargerEvenements());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(console.evenementsCache().size(), 1);
    EXPECT_EQ(console.evenementsNonVus(), 0);

    // A failed events load keeps the events and their count.
    repondre("a=evenements&limite=30&tout=1", R"({"evenements":[],"total":0,"non_vus":"0"})");
    QCoro::waitFor(console.chargerEvenements());
    EXPECT_EQ(console.evenementsCache().size(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ConsoleState, UniquePeopleIgnoreCaseAndCountAnEmptyAddressOnce)
{
    Console console;
    QList<Personne> annuaire;
    for (const char* courriel : {"a@x.org", "A@X.ORG", "", "", "b@x.org"}) {
        Personne personne;
        personne.courriel = QString::fromUtf8(courriel);
        annuaire.append(personne);
    }
    // Before any directory is set, the count is zero.
    EXPECT_EQ(console.personnesUniques(), 0);
    console.setAnnuaireCache(annuaire);
    EXPECT_EQ(console.personnesUniques(), 3);
}
