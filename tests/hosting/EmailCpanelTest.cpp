/*
 * Tests EmailCpanel's deletion of a mailbox through cPanel: building the delete_pop address with
 * strict checks on the mailbox and host, reading the JSON answer, choosing the provider whose
 * cPanel serves an address's domain from the store, and the whole deletion against a loopback TLS
 * server. CpanelServer points the cPanel endpoint variable at the fake server's random port, so a
 * request built for host "localhost" reaches it. Each server registers one GET answer for the
 * delete_pop path, and the tests then check what arrived: method, target, Authorization header,
 * request count and failed handshakes.
 */
#include "hosting/cpanel/EmailCpanel.h"

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/net/Endpoints.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The loopback cPanel server: TLS with a certificate of the test authority, reached through the endpoint's
// scheme and port while the host is the provider's ("localhost").
struct CpanelServer
{
    TrustedTestAuthority trust;
    FakeHttpServer server;

    // The leaf certificate is the default, so tests pass a self-signed one only to see the
    // handshake fail.
    explicit CpanelServer(const TestCertificate& certificate = CertificateFactory::leaf())
    {
        EXPECT_TRUE(server.listenTls(certificate));
        // The port is chosen when listening starts, so the endpoint can only be set after
        // listenTls.
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(server.port()));
    }
    ~CpanelServer()
    {
        // Unsetting the variable keeps later tests from aiming at a server that no longer exists.
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
    }

    // Registering again replaces the answer, so one server can serve the different cases of a
    // loop.
    void answer(const FakeResponse& response)
    {
        server.on("GET", u"/execute/Email/delete_pop"_s, response);
    }
};

// The account and token are fixed, so the Authorization header can be checked exactly. waitFor
// blocks until the coroutine ends.
Result<void> deleteAt(const QString& adresse, const QString& hote = u"localhost"_s)
{
    return QCoro::waitFor(EmailCpanel::supprimer(adresse, hote, u"compte"_s, u"JETON-secret"_s));
}
} // namespace

// The mailbox is split at @ into an encoded local part and a domain, and repeated adjacent @ count
// as one separator. No @, an empty side or two separate @ are refused. The host must be a bare
// name: empty, a path, a user part, a port, whitespace, a line break or a query is refused with a
// message containing "invalide". The port is always 2083.
TEST(EmailCpanel, TheRequestAddressEncodesTheMailboxAndRefusesAnythingButABareHost)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    const struct
    {
        const char* why;
        QString adresse;
        QString hote;
        QString expected; // empty: refused
    } cases[] = {
        {"plain",
         u"contact@exemple.fr"_s,
         u"cpanel.exemple.fr"_s,
         u"https://cpanel.exemple.fr:2083/execute/Email/delete_pop?email=contact&domain=exemple.fr"_s},
        {"plus kept as itself, encoded",
         u"a+b@exemple.fr"_s,
         u"h.fr"_s,
         u"https://h.fr:2083/execute/Email/delete_pop?email=a%2Bb&domain=exemple.fr"_s},
        {"delimiters and accents encoded",
         u"p&d=x é@exemple.fr"_s,
         u"h.fr"_s,
         u"https://h.fr:2083/execute/Email/delete_pop?email=p%26d%3Dx%20%C3%A9&domain=exemple.fr"_s},
        {"two @ side by side are one separator",
         u"a@@exemple.fr"_s,
         u"h.fr"_s,
         u"https://h.fr:2083/execute/Email/delete_pop?email=a&domain=exemple.fr"_s},
        {"no @", u"exemple.fr"_s, u"h.fr"_s, QString()},
        {"@ first", u"@exemple.fr"_s, u"h.fr"_s, QString()},
        {"@ last", u"contact@"_s, u"h.fr"_s, QString()},
        {"two separate @", u"a@b@exemple.fr"_s, u"h.fr"_s, QString()},
        {"empty host", u"a@exemple.fr"_s, QString(), QString()},
        {"host with a path", u"a@exemple.fr"_s, u"h.fr/x"_s, QString()},
        {"host with a user part", u"a@exemple.fr"_s, u"evil.fr@h.fr"_s, QString()},
        {"host with a port", u"a@exemple.fr"_s, u"h.fr:8443"_s, QString()},
        {"host with a space", u"a@exemple.fr"_s, u"h .fr"_s, QString()},
        {"host with a line break", u"a@exemple.fr"_s, u"h.fr\n"_s, QString()},
        {"host with a query", u"a@exemple.fr"_s, u"h.fr?x"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<QUrl> url = EmailCpanel::urlSuppression(c.adresse, c.hote);
        if (c.expected.isEmpty()) {
            ASSERT_FALSE(url.ok());
            EXPECT_TRUE(url.errorMessage().contains(u"invalide"_s)) << url.errorMessage().toStdString();
        } else {
            ASSERT_TRUE(url.ok()) << url.errorMessage().toStdString();
            // FullyEncoded shows "+" as %2B and é as UTF-8 %C3%A9, exactly as they go on the wire.
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.expected);
        }
    }
}

TEST(EmailCpanel, AnAnswerSucceedsOnlyWithStatus200AndResultStatus1)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    const struct
    {
        const char* why;
        int status;
        QByteArray body;
        std::optional<QString> error; // nothing: success
    } cases[] = {
        {"accepted", 200, R"({"result":{"status":1,"errors":null}})", std::nullopt},
        {"accepted whatever errors say", 200, R"({"result":{"status":1,"errors":["ignored"]},"x":2})", std::nullopt},
        {"refused with errors",
         200,
         R"({"result":{"status":0,"errors":["No such account","Try again"]}})",
         u"No such account · Try again"_s},
        {"refused, errors null", 200, R"({"result":{"status":0,"errors":null}})", u"cPanel a refusé"_s},
        {"refused, errors absent", 200, R"({"result":{"status":0}})", u"cPanel a refusé"_s},
        {"refused, errors empty", 200, R"({"result":{"status":0,"errors":[]}})", QString()},
        {"status 2 is a refusal", 200, R"({"result":{"status":2,"errors":["Nope"]}})", u"Nope"_s},
        {"forbidden, body unread", 403, R"({"result":{"status":1}})", u"HTTP 403"_s},
        {"redirect", 302, {}, u"HTTP 302"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<void> result = EmailCpanel::lireReponse(c.status, c.body);
        EXPECT_EQ(result.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(result.errorMessage(), *c.error);
        }
    }
    // A body that is not JSON, lacks result.status, has status as a string, has a non-string
    // error, or puts status outside result is unreadable and gets that prefix.
    for (const QByteArray& body : {QByteArray("<html>login</html>"),
                                   QByteArray(R"({"result":{"errors":[]}})"),
                                   QByteArray(R"({"result":{"status":"1"}})"),
                                   QByteArray(R"({"result":{"status":0,"errors":[3]}})"),
                                   QByteArray(R"({"status":1})")}) {
        SCOPED_TRACE(body.toStdString());
        const Result<void> result = EmailCpanel::lireReponse(200, body);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.errorMessage().startsWith(u"Réponse cPanel illisible : "_s));
    }
}

TEST(EmailCpanel, TheHostOfAnAddressIsTheCompleteCpanelProviderOfItsManagedDomain)
{
    // Tokens below are set through setJetonAPI while the guard keeps this in-memory keychain in
    // place.
    MemoryKeychain memory;
    KeychainGuard keychain(&memory);
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    const auto provider =
        [&context](const QString& nom, bool cpanel, const QString& hote, const QString& compte, const QString& jeton) {
            auto made = std::make_unique<Fournisseur>();
            made->nom = nom;
            made->aCpanelRaw = cpanel;
            made->hoteCpanel = hote;
            made->utilisateurCpanel = compte;
            Fournisseur* inserted = context.insert(std::move(made));
            inserted->setJetonAPI(jeton);
            return inserted;
        };
    const auto managed = [&context](const QString& nom, const QString& hebergeur) {
        context.insert(std::make_unique<DomaineGere>(nom, std::nullopt, 0, hebergeur));
    };
    Fournisseur* sansJeton = provider(u"Premier"_s, true, u"h1.fr"_s, u"u1"_s, QString());
    // The cPanel host is trimmed, so " \th2.fr " is usable, while "Blanc", made only of
    // whitespace, counts as blank.
    Fournisseur* complet = provider(u"Hote"_s, true, u" \th2.fr "_s, u"u2"_s, u"t2"_s);
    provider(u"Sans cPanel"_s, false, u"h3.fr"_s, u"u3"_s, u"t3"_s);
    provider(u"Blanc"_s, true, u" \t"_s, u"u4"_s, u"t4"_s);
    managed(u"Exemple.FR"_s, u"Hote"_s);
    managed(u"autre.fr"_s, u"Sans cPanel"_s);
    managed(u"vide.fr"_s, u"Blanc"_s);
    managed(u"casse.fr"_s, u"hote"_s);
    // The address's domain is matched to a managed domain regardless of letter case and after
    // removing subdomains, but the host is looked up by its exact name ("hote" finds nothing). The
    // provider needs cPanel, a non-blank host and a token. An unmanaged domain falls back to the
    // first cPanel provider, still only when it is complete.
    const struct
    {
        const char* why;
        QString adresse;
        Fournisseur* expected;
    } cases[] = {
        {"managed domain, any letter case, subdomain reduced", u"r@mail.exemple.fr"_s, complet},
        {"managed domain whose host has no cPanel", u"r@autre.fr"_s, nullptr},
        {"host whose cPanel host name is blank", u"r@vide.fr"_s, nullptr},
        {"host named in another letter case", u"r@casse.fr"_s, nullptr},
        {"unmanaged domain: the first cPanel provider, which lacks a token", u"r@ailleurs.fr"_s, nullptr},
        {"no @", u"exemple.fr"_s, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EmailCpanel::hebergeur(c.adresse, context), c.expected);
    }
    // Once Premier has a token, the fallback returns it, also for "r@", whose empty domain matches
    // no managed domain.
    sansJeton->setJetonAPI(u"t1"_s);
    EXPECT_EQ(EmailCpanel::hebergeur(u"r@ailleurs.fr"_s, context), sansJeton);
    EXPECT_EQ(EmailCpanel::hebergeur(u"r@"_s, context), sansJeton); // empty domain: no managed domain matches
}

// The request must arrive over TLS as a GET with the encoded mailbox, and the header must be
// "cpanel account:token".
TEST(EmailCpanel, DeletesOverVerifiedTlsWithTheAccountAndToken)
{
    CpanelServer cpanel;
    cpanel.answer(FakeResponse::ok(R"({"result":{"status":1,"errors":null,"data":null}})"));
    const Result<void> result = deleteAt(u"a+b@exemple.fr"_s);
    ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
    ASSERT_EQ(cpanel.server.requestCount(), 1);
    const FakeRequest request = cpanel.server.requests().constFirst();
    EXPECT_TRUE(request.tls);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/execute/Email/delete_pop?email=a%2Bb&domain=exemple.fr");
    EXPECT_EQ(request.header("Authorization"), "cpanel compte:JETON-secret");
}

// Every case adds exactly one request: a redirect to another address is not followed and yields
// "HTTP 302".
TEST(EmailCpanel, AFailedDeletionSaysWhy)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    const struct
    {
        const char* why;
        FakeResponse response;
        QString error;
    } cases[] = {
        {"refused", FakeResponse::ok(R"({"result":{"status":0,"errors":["No such account"]}})"), u"No such account"_s},
        {"forbidden", FakeResponse::withStatus(403, "<html>denied</html>"), u"HTTP 403"_s},
        {"redirected elsewhere, not followed",
         FakeResponse::redirect(QUrl(u"https://127.0.0.2/steal"_s)),
         u"HTTP 302"_s},
    };
    CpanelServer cpanel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        cpanel.answer(c.response);
        const qsizetype before = cpanel.server.requestCount();
        const Result<void> result = deleteAt(u"contact@exemple.fr"_s);
        EXPECT_EQ(result.errorMessage(), c.error);
        EXPECT_EQ(cpanel.server.requestCount(), before + 1);
    }
}

// The self-signed certificate fails the handshake, so no HTTP request, and with it no token, ever
// reaches the server.
TEST(EmailCpanel, AnUntrustedCertificateSendsNoToken)
{
    CpanelServer cpanel(CertificateFactory::selfSigned());
    cpanel.answer(FakeResponse::ok(R"({"result":{"status":1}})"));
    const Result<void> result = deleteAt(u"contact@exemple.fr"_s);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.errorMessage().isEmpty());
    EXPECT_EQ(cpanel.server.requestCount(), 0);
    EXPECT_EQ(cpanel.server.failedHandshakes(), 1);
}
