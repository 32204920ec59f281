/*
 * Tests Console's HTTP protocol against a loopback FakeHttpServer, one aspect per test. The
 * aspects are how the address, action and parameters form the GET query, when the token header is
 * sent, how changes are posted as JSON, which statuses and bodies succeed, and which error text is
 * reported in four languages. Further tests cover redirects, the thirty-second silence limit on a
 * virtual clock, product merging and the connection test. Each test starts from the fixture:
 * language "en", the address set to the fake server, the token "s3cret" in a memory keychain, and
 * default answers for GET and POST. attendre turns each coroutine call into a blocking one by
 * running the event loop.
 */
#include "console/Console.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/text/json/Json.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Awaits the task and stores its value in the caller's optional, so that waitFor can wait on a
// Task<> that carries no value.
template <typename T>
QCoro::Task<> protocoleRecevoir(QCoro::Task<T> task, std::optional<T>* sortie)
{
    sortie->emplace(co_await std::move(task));
}

// Runs the event loop until the request ends (QCoro::waitFor wants a default value, which Result has not).
template <typename T>
T attendre(QCoro::Task<T> task)
{
    std::optional<T> resultat;
    QCoro::waitFor(protocoleRecevoir(std::move(task), &resultat));
    // waitFor returns only after the wrapper coroutine finishes, which has already emplaced the
    // value, so the dereference finds it set.
    return std::move(*resultat);
}

// The English not-configured text that every action must report while the address is blank.
QString pasConfigureEn()
{
    return u"These sections read your servers through a token-protected endpoint. Set its address and token in the "
           u"settings to see your contacts, tickets and orders here."_s;
}

// The console against a loopback endpoint at /console.php, with the token "s3cret" in a memory keychain and its
// time limit on a virtual clock.
class ConsoleProtocol : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server must be listening before adresse() is called, because its URL carries the
        // chosen port.
        ASSERT_TRUE(server.listen());
        // The language in force before the test is kept here and restored in TearDown, since
        // AppSettings::shared() outlives the fixture.
        langueAvant = AppSettings::shared().languageChoice();
        AppSettings::shared().setLanguageChoice(u"en"_s);
        AppSettings::shared().setConsoleURL(adresse());
        ASSERT_TRUE(memory.save(u"console.token"_s, "s3cret").ok());
        console.setClock(&clock);
        // Default answers are an empty directory for reads and a bare acknowledgement for changes.
        // Tests override these with server.on when they need something else.
        server.on("GET", u"/console.php"_s, FakeResponse::ok(R"({"gens":[]})"));
        server.on("POST", u"/console.php"_s, FakeResponse::ok(R"({"ok":true})"));
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        AppSettings::shared().setLanguageChoice(langueAvant);
        // Address and agent are cleared, not restored to earlier values, unlike the language.
        AppSettings::shared().setConsoleURL(QString());
        AppSettings::shared().setConsoleAgent(QString());
    }

    // Builds the absolute URL of a path on the fake server, by default the endpoint itself.
    QString adresse(const QString& suite = u"/console.php"_s) const
    {
        return server.url(suite).toString();
    }
    FakeRequest derniere() const
    {
        const QList<FakeRequest> requetes = server.requests();
        // An empty FakeRequest is returned when nothing arrived, so assertions fail on empty
        // fields rather than on a missing element.
        return requetes.isEmpty() ? FakeRequest{} : requetes.last();
    }

    MemoryKeychain memory;
    // guard is declared after memory, so it is destroyed first. Likewise console, declared after
    // clock, is destroyed before the clock it was given.
    KeychainGuard guard{&memory};
    FakeHttpServer server;
    VirtualClock clock;
    Console console;
    QString langueAvant;
};

// Every action once, with what it reports: its error message, or empty text on success.
const std::pair<const char*, std::function<QString(Console&)>> toutesLesActions[] = {
    {"annuaire",
     [](Console& c) {
         // Each entry awaits one action and returns its error message, which is empty on success.
         // The arguments are minimal: mailbox 0, an empty Personne, or an empty id list.
         return attendre(c.annuaire()).errorMessage();
     }},
    {"helpdesks",
     [](Console& c) {
         return attendre(c.helpdesks()).errorMessage();
     }},
    {"evenements",
     [](Console& c) {
         return attendre(c.lireEvenements(30, true)).errorMessage();
     }},
    {"tickets",
     [](Console& c) {
         return attendre(c.tickets(u"shop"_s, 0)).errorMessage();
     }},
    {"ticket",
     [](Console& c) {
         return attendre(c.ticket(u"shop"_s, 1)).errorMessage();
     }},
    {"commandes",
     [](Console& c) {
         return attendre(c.commandes(u"shop"_s)).errorMessage();
     }},
    {"produits",
     [](Console& c) {
         return attendre(c.produits(u"shop"_s)).errorMessage();
     }},
    {"repondre",
     [](Console& c) {
         return attendre(c.repondre(u"shop"_s, 1, u"t"_s, u"a"_s)).errorMessage();
     }},
    {"supprimer",
     [](Console& c) {
         return attendre(c.supprimerTicket(u"shop"_s, 1, false)).errorMessage();
     }},
    {"abonnement",
     [](Console& c) {
         return attendre(c.changerAbonnement(Personne{}, true)).errorMessage();
     }},
    {"vus",
     [](Console& c) {
         return attendre(c.marquerVus({})).errorMessage();
     }},
};
} // namespace

TEST_F(ConsoleProtocol, ABlankAddressSendsNothingAndEveryActionIsNotConfigured)
{
    // A null address and one made only of spaces and tabs both count as unset.
    for (const QString& blanche : {QString(), u" \t "_s}) {
        AppSettings::shared().setConsoleURL(blanche);
        for (const auto& [nom, action] : toutesLesActions) {
            SCOPED_TRACE(nom);
            // All eleven actions fail with the same not-configured text. The request count below
            // shows that none of them reached the server.
            EXPECT_EQ(action(console), pasConfigureEn());
        }
    }
    EXPECT_EQ(server.requestCount(), 0);

    const std::pair<const char*, const char*> notices[] = {
        {"fr", "Ces rubriques lisent vos serveurs par un point d'accès protégé par jeton."},
        {"es", "Estas secciones leen sus servidores mediante un punto de acceso protegido por token."},
        {"de", "Diese Bereiche lesen Ihre Server über einen token-geschützten Endpunkt."},
    };
    // Only the first sentence of each translation is compared, as a prefix of the not-configured
    // description.
    for (const auto& [langue, debut] : notices) {
        AppSettings::shared().setLanguageChoice(QString::fromUtf8(langue));
        EXPECT_TRUE(Console::Erreur::pasConfigure().errorDescription().startsWith(QString::fromUtf8(debut)));
    }
    // A server error's description is the server's own text, unchanged.
    EXPECT_EQ(Console::Erreur::serveur(u"Jeton invalide"_s).errorDescription(), u"Jeton invalide"_s);
}

TEST_F(ConsoleProtocol, TheAddressTakesTheActionAndItsParametersAsText)
{
    // Each case is a raw address pattern, one call, and the exact request target the server must
    // see.
    const struct
    {
        const char* name;
        QString adresse; // %1: the server's base address
        std::function<bool(Console&)> appel;
        const char* cible;
    } cases[] = {
        {"trimmed address",
         u" \t%1/console.php\t "_s,
         [](Console& c) { return attendre(c.annuaire()).ok(); },
         "/console.php?a=annuaire"},
        {"existing query",
         u"%1/console.php?cle=v"_s,
         [](Console& c) { return attendre(c.helpdesks()).ok(); },
         "/console.php?cle=v&a=helpdesks"},
        {"bare question mark",
         u"%1/console.php?"_s,
         [](Console& c) { return attendre(c.annuaire()).ok(); },
         "/console.php?&a=annuaire"},
        {"all mailboxes",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.tickets(u"shop"_s, 0)).ok(); },
         "/console.php?a=tickets&site=shop"},
        {"negative mailbox",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.tickets(u"shop"_s, -1)).ok(); },
         "/console.php?a=tickets&site=shop"},
        {"one mailbox",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.tickets(u"shop"_s, 3)).ok(); },
         "/console.php?a=tickets&site=shop&boite=3"},
        {"detail",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.ticket(u"shop"_s, 42)).ok(); },
         "/console.php?a=ticket&site=shop&id=42"},
        {"events, all",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.lireEvenements(30, true)).ok(); },
         "/console.php?a=evenements&limite=30&tout=1"},
        {"events, unseen",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.lireEvenements(5, false)).ok(); },
         "/console.php?a=evenements&limite=5"},
        {"key rewriting the query",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.commandes(u"x&id=9"_s)).ok(); },
         "/console.php?a=commandes&site=x%26id%3D9"},
        {"key with a fragment",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.produits(u"a#b"_s)).ok(); },
         "/console.php?a=produits&site=a%23b"},
        {"key with a space and an accent",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.tickets(u"é t"_s, 0)).ok(); },
         "/console.php?a=tickets&site=%C3%A9%20t"},
        {"ordinary key",
         u"%1/console.php"_s,
         [](Console& c) { return attendre(c.tickets(u"Shop-1.a_b~"_s, 0)).ok(); },
         "/console.php?a=tickets&site=Shop-1.a_b~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // %1 is replaced by the server's base URL for each case, so the address setting changes
        // between cases.
        AppSettings::shared().setConsoleURL(c.adresse.arg(server.baseUrl().toString()));
        const qsizetype avant = server.requestCount();
        c.appel(console); // the answer does not matter here
        // Each call makes exactly one request, and every one of these read actions uses GET.
        ASSERT_EQ(server.requestCount(), avant + 1);
        EXPECT_EQ(derniere().target, QByteArray(c.cible));
        EXPECT_EQ(derniere().method, "GET");
    }
}

TEST_F(ConsoleProtocol, TheTokenHeaderGoesOnlyWithAWellFormedToken)
{
    const struct
    {
        const char* name;
        // std::nullopt for jeton means no token is stored. For entete it means the header must be
        // absent.
        std::optional<QByteArray> jeton;
        std::optional<QByteArray> entete;
    } cases[] = {
        {"token", QByteArray("jeton s3cret"), QByteArray("jeton s3cret")},
        {"not UTF-8", QByteArray("ab\xff"), std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is deleted first, so every case starts from an empty keychain entry.
        ASSERT_TRUE(memory.delete_(u"console.token"_s).ok());
        if (c.jeton) {
            ASSERT_TRUE(memory.save(u"console.token"_s, *c.jeton).ok());
        }
        // The read still succeeds without the header, so a malformed or missing token only drops
        // the header and does not cancel the request.
        EXPECT_TRUE(attendre(console.annuaire()).ok());
        EXPECT_EQ(derniere().headers.value("X-Console-Token"), c.entete);
    }
}

TEST_F(ConsoleProtocol, ChangesArePostedAsCompactJson)
{
    // The agent setting "Marc" is used where the action takes no agent (deletion), while repondre
    // sends the agent it is given ("Ana").
    AppSettings::shared().setConsoleAgent(u"Marc"_s);
    Personne lea;
    lea.source = u"wordpress"_s;
    lea.site = u"blog"_s;
    lea.nom = u"Léa"_s;
    lea.courriel = u"lea@example.org"_s;
    const struct
    {
        const char* name;
        std::function<bool(Console&)> appel;
        const char* cible;
        const char* corps;
    } cases[] = {
        {"reply",
         [](Console& c) { return attendre(c.repondre(u"aide"_s, 12, u"Merci !"_s, u"Ana"_s)).ok(); },
         "/console.php?a=repondre&site=aide",
         R"({"id":12,"texte":"Merci !","agent":"Ana"})"},
        {"deletion",
         [](Console& c) { return attendre(c.supprimerTicket(u"aide"_s, 12, false)).ok(); },
         "/console.php?a=supprimer_ticket&site=aide",
         R"({"id":12,"definitif":false,"agent":"Marc"})"},
        {"subscription",
         [&lea](Console& c) { return attendre(c.changerAbonnement(lea, true)).ok(); },
         "/console.php?a=abonnement",
         R"({"courriel":"lea@example.org","nom":"Léa","abonne":true,"origine":"wordpress · blog"})"},
        {"seen",
         [](Console& c) {
             return attendre(c.marquerVus({3, 9})).ok();
         },
         "/console.php?a=evenements_vus",
         R"({"ids":[3,9]})"},
        {"all seen",
         [](Console& c) { return attendre(c.marquerVus({})).ok(); },
         "/console.php?a=evenements_vus",
         R"({"ids":[]})"},
    };
    // The acknowledgement carries a mode because deletion fails to decode without one. The other
    // changes accept the extra member.
    server.on("POST", u"/console.php"_s, FakeResponse::ok(R"({"ok":true,"mode":"corbeille"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.appel(console));
        const FakeRequest requete = derniere();
        EXPECT_EQ(requete.method, "POST");
        EXPECT_EQ(requete.target, QByteArray(c.cible));
        EXPECT_EQ(requete.header("Content-Type"), "application/json");
        EXPECT_EQ(requete.header("X-Console-Token"), "s3cret");
        EXPECT_FALSE(requete.body.contains('\n')); // compact
        // Bodies are compared as parsed JSON, so key order does not matter. The two fallbacks
        // differ, so two bodies that fail to parse can never compare equal.
        EXPECT_EQ(json::parse(requete.body).valueOr(QJsonValue()), json::parse(c.corps).valueOr(QJsonValue(1)));
    }
}

TEST_F(ConsoleProtocol, OnlyStatus200SucceedsAndTheServersMessageIsKeptWhenWellFormed)
{
    const struct
    {
        const char* name;
        FakeResponse reponse;
        const char* message;
    } cases[] = {
        {"201", FakeResponse::withStatus(201, R"({"ok":true})"), "HTTP 201"},
        {"204", FakeResponse::withStatus(204), "HTTP 204"},
        {"403 with a message", FakeResponse::withStatus(403, R"({"erreur":"Jeton invalide"})"), "Jeton invalide"},
        {"403 with a numeric member",
         FakeResponse::withStatus(403, R"({"erreur":"Jeton invalide","code":3})"),
         "HTTP 403"},
        {"empty message", FakeResponse::withStatus(400, R"({"erreur":"","autre":"x"})"), ""},
        {"no message", FakeResponse::withStatus(404, R"({"detail":"x"})"), "HTTP 404"},
        {"HTML", FakeResponse::withStatus(500, "<html>erreur</html>"), "HTTP 500"},
        {"not modified", FakeResponse::withStatus(304), "HTTP 304"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", u"/console.php"_s, c.reponse);
        // marquerVus is used because it is a POST whose answer is read the same way as the other
        // changes.
        const Result<void> vus = attendre(console.marquerVus({1}));
        ASSERT_FALSE(vus.ok());
        EXPECT_EQ(vus.errorMessage(), QString::fromUtf8(c.message));
    }
}

TEST_F(ConsoleProtocol, AnswersDecodeIntoTheirEnvelopesOrFail)
{
    const struct
    {
        const char* name;
        const char* corps;
        std::function<Result<QString>(Console&)> appel; // what came back, as text
        const char* attendu;                            // nothing: a failure
    } cases[] = {
        {"reply acknowledged",
         R"({"ok":true})",
         [](Console& c) -> Result<QString> {
             const Result<void> r = attendre(c.repondre(u"a"_s, 1, u"t"_s, u"g"_s));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         "ok"},
        {"reply without ok",
         R"({})",
         [](Console& c) -> Result<QString> {
             const Result<void> r = attendre(c.repondre(u"a"_s, 1, u"t"_s, u"g"_s));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"reply with ok as 1",
         R"({"ok":1})",
         [](Console& c) -> Result<QString> {
             const Result<void> r = attendre(c.repondre(u"a"_s, 1, u"t"_s, u"g"_s));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"deletion mode as sent",
         R"({"ok":true,"mode":"n'importe"})",
         [](Console& c) { return attendre(c.supprimerTicket(u"a"_s, 1, false)); },
         "n'importe"},
        {"deletion without mode",
         R"({"ok":true})",
         [](Console& c) { return attendre(c.supprimerTicket(u"a"_s, 1, false)); },
         nullptr},
        {"error object with status 200",
         R"({"erreur":"Jeton invalide"})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.annuaire());
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"directory entry without service",
         R"({"gens":[{"source":"","site":"","identifiant":"","nom":"","courriel":"","statut":"","inscrit":"",
             "abonne":true}]})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.annuaire());
             return r.ok() ? Result<QString>(QString::number(r->size())) : r.error();
         },
         nullptr},
        {"events with their counts",
         R"({"evenements":[{"id":4,"evenement":"user.replied","vu":false}],"total":9,"non_vus":2})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.lireEvenements(30, true));
             return r.ok() ? Result<QString>(
                        QStringLiteral("%1/%2/%3").arg(r->evenements.size()).arg(r->total).arg(r->non_vus))
                           : r.error();
         },
         "1/9/2"},
        {"events without non_vus",
         R"({"evenements":[],"total":9})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.lireEvenements(30, true));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"orders with revenue",
         R"({"commandes":[{"id":1},{"id":2,"status":"wc-completed"}],"chiffre_affaires":12.5,
             "payees":1})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.commandes(u"s"_s));
             return r.ok() ? Result<QString>(
                        QStringLiteral("%1/%2/%3").arg(r->commandes.size()).arg(r->chiffre_affaires).arg(r->payees))
                           : r.error();
         },
         "2/12.5/1"},
        {"orders with revenue as text",
         R"({"commandes":[],"chiffre_affaires":"12.5","payees":1})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.commandes(u"s"_s));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"ticket with its thread",
         R"({"ticket":{"id":7,"subject":"Colis"},"messages":[{"id":1,"body":"<p>a</p>"},{"id":2}]})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.ticket(u"s"_s, 7));
             return r.ok()
                        ? Result<QString>(r->ticket.subject.value_or(QString()) + QString::number(r->messages.size()))
                        : r.error();
         },
         "Colis2"},
        {"ticket null",
         R"({"ticket":null,"messages":[]})",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.ticket(u"s"_s, 7));
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
        {"not JSON",
         "<html>",
         [](Console& c) -> Result<QString> {
             const auto r = attendre(c.helpdesks());
             return r.ok() ? Result<QString>(u"ok"_s) : r.error();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both methods get the same body, because the cases mix GET reads and POST changes.
        server.on("GET", u"/console.php"_s, FakeResponse::ok(c.corps));
        server.on("POST", u"/console.php"_s, FakeResponse::ok(c.corps));
        const Result<QString> resultat = c.appel(console);
        if (c.attendu) {
            ASSERT_TRUE(resultat.ok()) << resultat.errorMessage().toStdString();
            EXPECT_EQ(*resultat, QString::fromUtf8(c.attendu));
        } else {
            // On unexpected success, the trace prints the text that came back.
            ASSERT_FALSE(resultat.ok()) << resultat->toStdString();
            EXPECT_FALSE(resultat.errorMessage().isEmpty());
            EXPECT_NE(resultat.errorMessage(), u"Jeton invalide"_s); // a decoding failure, not the server's word
        }
    }
}

TEST_F(ConsoleProtocol, AChangeAcknowledgedFalseFailsWithTheServersText)
{
    std::vector<std::pair<const char*, std::function<QString(Console&)>>> changements;
    // The four changes are taken from toutesLesActions by name. The size check below catches a
    // name that no longer matches.
    for (const auto& action : toutesLesActions) {
        if (QByteArrayList{"repondre", "supprimer", "abonnement", "vus"}.contains(action.first)) {
            changements.push_back(action);
        }
    }
    ASSERT_EQ(changements.size(), 4u);
    const struct
    {
        const char* name;
        const char* corps;
        const char* langue;
        QString attendu;
    } reponses[] = {
        {"with the server's text", R"({"ok":false,"erreur":"Adresse refusée"})", "en", u"Adresse refusée"_s},
        {"with a mode", R"({"ok":false,"mode":"definitive","erreur":"verrou"})", "en", u"verrou"_s},
        {"without a text", R"({"ok":false})", "en", u"The server refused the request."_s},
        {"with a text that is no string", R"({"ok":false,"erreur":3})", "fr", u"Le serveur a refusé la demande."_s},
        {"in Spanish", R"({"ok":false})", "es", u"El servidor rechazó la solicitud."_s},
        {"in German", R"({"ok":false})", "de", u"Der Server hat die Anfrage abgelehnt."_s},
    };
    for (const auto& [action, appel] : changements) {
        for (const auto& r : reponses) {
            SCOPED_TRACE(std::string(action) + ", " + r.name);
            // The language is set before each answer, since the fallback text is built when the
            // call reports.
            AppSettings::shared().setLanguageChoice(QString::fromLatin1(r.langue));
            server.on("POST", u"/console.php"_s, FakeResponse::ok(r.corps));
            EXPECT_EQ(appel(console), r.attendu);
        }
    }
    // The same answers with "ok" true succeed.
    AppSettings::shared().setLanguageChoice(u"en"_s);
    // With ok true, a leftover erreur member is ignored and every change reports success (empty
    // text).
    server.on("POST", u"/console.php"_s, FakeResponse::ok(R"({"ok":true,"mode":"corbeille","erreur":"x"})"));
    for (const auto& [action, appel] : changements) {
        SCOPED_TRACE(action);
        EXPECT_EQ(appel(console), QString());
    }
}

TEST_F(ConsoleProtocol, RedirectsAreFollowedWithinTheEndpointsOriginOnly)
{
    FakeHttpServer ailleurs;
    ASSERT_TRUE(ailleurs.listen(u"127.0.0.2"_s));
    ailleurs.on("GET", u"/console.php"_s, FakeResponse::ok(R"({"gens":[]})"));

    server.redirect(u"/console.php"_s, ailleurs.url(u"/console.php"_s));
    // A redirect to that host makes the read fail, and the count below shows that the other server
    // was never contacted.
    EXPECT_FALSE(attendre(console.annuaire()).ok());
    EXPECT_EQ(ailleurs.requestCount(), 0); // the token never left for another host

    // A redirect to another path on the same origin is followed, and the token header is sent
    // again on the new request.
    server.redirect(u"/console.php"_s, server.url(u"/v2/console.php"_s));
    server.on("GET", u"/v2/console.php"_s, FakeResponse::ok(R"({"gens":[]})"));
    EXPECT_TRUE(attendre(console.annuaire()).ok());
    EXPECT_EQ(derniere().path(), "/v2/console.php");
    EXPECT_EQ(derniere().header("X-Console-Token"), "s3cret");
}

TEST_F(ConsoleProtocol, ASilentEndpointFailsAfterThirtySecondsOnTheClock)
{
    server.on("GET", u"/console.php"_s, FakeResponse::silent());
    QCoro::Task<Result<QList<Personne>>> lecture = console.annuaire();
    // Time must not move until the request has actually reached the server.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 1; }));
    // The client hears that its request went out a little after the server read it; each such signal
    // restarts the silence limit, so let them all arrive before time moves.
    processEventsUntil([] { return false; }, 200ms);
    // At 29 virtual seconds the read is still waiting. The 50 ms of real event processing lets any
    // timer callbacks run first.
    clock.advance(29s);
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_FALSE(lecture.isReady());
    // The thirtieth second ends the wait, and the read fails.
    clock.advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return lecture.isReady(); }));
    const Result<QList<Personne>> resultat = attendre(std::move(lecture));
    EXPECT_FALSE(resultat.ok());
}

TEST_F(ConsoleProtocol, DuplicateProductsMergeUnderTheirTitleWithoutCase)
{
    const auto produit = [](qint64 id,
                            std::optional<QString> titre,
                            std::optional<QString> statut,
                            std::optional<QString> prix,
                            std::optional<QString> ventes) {
        // The fifth member is "4" in every product, so these cases never exercise how it merges.
        return Produit{id, std::move(titre), std::move(statut), std::move(prix), u"4"_s, std::move(ventes)};
    };
    const struct
    {
        const char* name;
        QList<Produit> produits;
        QList<Produit> attendus;
    } cases[] = {
        {"Mug and mug",
         {produit(1, u"Mug"_s, u"draft"_s, std::nullopt, u"2"_s), produit(2, u"mug"_s, u"publish"_s, u"9"_s, u"5"_s)},
         {produit(1, u"Mug"_s, u"publish"_s, u"9"_s, u"7"_s)}},
        {"leading zeros and absent",
         {produit(1, u"T"_s, std::nullopt, u"3"_s, u"007"_s), produit(2, u"t"_s, std::nullopt, u"1"_s, std::nullopt)},
         {produit(1, u"T"_s, std::nullopt, u"3"_s, u"7"_s)}},
        {"both zero or absent",
         {produit(1, u"T"_s, u"publish"_s, u"3"_s, u"0"_s), produit(2, u"T"_s, u"publish"_s, u"1"_s, std::nullopt)},
         {produit(1, u"T"_s, u"publish"_s, u"3"_s, u"0"_s)}},
        {"unreadable sales count nothing",
         {produit(1, u"T"_s, u"publish"_s, u"3"_s, u"1,5"_s), produit(2, u"T"_s, u"publish"_s, u"1"_s, u"-1"_s)},
         {produit(1, u"T"_s, u"publish"_s, u"3"_s, u"1,5"_s)}},
        {"published without a price keeps none",
         {produit(1, u"T"_s, u"publish"_s, std::nullopt, u"1"_s), produit(2, u"T"_s, u"publish"_s, u"8"_s, u"1"_s)},
         {produit(1, u"T"_s, u"publish"_s, std::nullopt, u"2"_s)}},
        {"retained price stays",
         {produit(1, u"T"_s, u"draft"_s, u"3"_s, std::nullopt), produit(2, u"T"_s, u"publish"_s, u"8"_s, std::nullopt)},
         {produit(1, u"T"_s, u"publish"_s, u"3"_s, std::nullopt)}},
        {"untitled by id",
         {produit(4, std::nullopt, std::nullopt, std::nullopt, u"1"_s),
          produit(5, std::nullopt, std::nullopt, std::nullopt, u"1"_s),
          produit(4, std::nullopt, std::nullopt, std::nullopt, u"2"_s)},
         {produit(4, std::nullopt, std::nullopt, std::nullopt, u"3"_s),
          produit(5, std::nullopt, std::nullopt, std::nullopt, u"1"_s)}},
        {"empty titles together",
         {produit(4, u""_s, std::nullopt, std::nullopt, u"1"_s), produit(5, u""_s, std::nullopt, std::nullopt, u"1"_s)},
         {produit(4, u""_s, std::nullopt, std::nullopt, u"2"_s)}},
        {"order of first appearance",
         {produit(1, u"B"_s, std::nullopt, std::nullopt, std::nullopt),
          produit(2, u"A"_s, std::nullopt, std::nullopt, std::nullopt),
          produit(3, u"b"_s, std::nullopt, std::nullopt, std::nullopt)},
         {produit(1, u"B"_s, std::nullopt, std::nullopt, std::nullopt),
          produit(2, u"A"_s, std::nullopt, std::nullopt, std::nullopt)}},
        {"sum past the integer range keeps the figure",
         {produit(1, u"T"_s, std::nullopt, std::nullopt, u"9223372036854775807"_s),
          produit(2, u"T"_s, std::nullopt, std::nullopt, u"1"_s)},
         {produit(1, u"T"_s, std::nullopt, std::nullopt, u"9223372036854775807"_s)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Console::fusionnerProduits(c.produits), c.attendus);
    }

    // End to end: the server's ID, post_title, ventes and post_status keys decode, and produits()
    // applies the same merge.
    server.on("GET", u"/console.php"_s, FakeResponse::ok(R"({"produits":[{"ID":1,"post_title":"Mug","ventes":"2"},
                                               {"ID":2,"post_title":"mug","ventes":"5","post_status":"publish"}]})"));
    const Result<QList<Produit>> recus = attendre(console.produits(u"shop"_s));
    ASSERT_TRUE(recus.ok()) << recus.errorMessage().toStdString();
    ASSERT_EQ(recus->size(), 1);
    EXPECT_EQ(recus->first().ventes, u"7"_s);
    EXPECT_EQ(recus->first().post_status, u"publish"_s);
}

TEST_F(ConsoleProtocol, TheConnectionTestSaysWhatIsMissingOrHowManyAccountsCameBack)
{
    // The two accounts are identical, yet both are counted in the "2 accounts" message.
    server.on("GET", u"/console.php"_s, FakeResponse::ok(R"({"gens":[
        {"source":"a","site":"s","identifiant":"1","nom":"n","courriel":"c","statut":"","inscrit":"","abonne":true,"service":false},
        {"source":"a","site":"s","identifiant":"1","nom":"n","courriel":"c","statut":"","inscrit":"","abonne":true,"service":false}]})"));
    const struct
    {
        const char* langue;
        const char* sansAdresse;
        const char* sansJeton;
        const char* connecte;
    } cases[] = {
        {"fr",
         "Aucune adresse de point d'accès n'est renseignée.",
         "Aucun jeton n'est enregistré dans le trousseau.",
         "Connexion établie — 2 comptes lus."},
        {"en",
         "No endpoint address has been set.",
         "No token is stored in the keychain.",
         "Connected — 2 accounts read."},
        {"es",
         "No se ha indicado ninguna dirección del punto de acceso.",
         "No hay ningún token guardado en el llavero.",
         "Conexión establecida — 2 cuentas leídas."},
        {"de",
         "Es wurde keine Endpunkt-Adresse hinterlegt.",
         "Im Schlüsselbund ist kein Token gespeichert.",
         "Verbunden — 2 Konten gelesen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        AppSettings::shared().setLanguageChoice(QString::fromUtf8(c.langue));
        // A token is stored first, so that only the missing address is reported.
        ASSERT_TRUE(memory.save(u"console.token"_s, "s3cret").ok());
        AppSettings::shared().setConsoleURL(u" \t"_s);
        EXPECT_EQ(attendre(console.essayer()), (EssaiConsole{false, QString::fromUtf8(c.sansAdresse)}));
        AppSettings::shared().setConsoleURL(adresse());
        // An empty stored token and a deleted token both give the missing-token message.
        ASSERT_TRUE(memory.save(u"console.token"_s, QByteArray()).ok());
        EXPECT_EQ(attendre(console.essayer()), (EssaiConsole{false, QString::fromUtf8(c.sansJeton)}));
        ASSERT_TRUE(memory.delete_(u"console.token"_s).ok());
        EXPECT_EQ(attendre(console.essayer()), (EssaiConsole{false, QString::fromUtf8(c.sansJeton)}));
        ASSERT_TRUE(memory.save(u"console.token"_s, "s3cret").ok());
        EXPECT_EQ(attendre(console.essayer()), (EssaiConsole{true, QString::fromUtf8(c.connecte)}));
    }
    EXPECT_TRUE(console.annuaireCache().isEmpty()); // the test fills no cache

    // A rejected status in the connection test reports "HTTP 401" as its message.
    server.on("GET", u"/console.php"_s, FakeResponse::withStatus(401));
    EXPECT_EQ(attendre(console.essayer()), (EssaiConsole{false, u"HTTP 401"_s}));
}
