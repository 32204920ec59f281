/*
 * Exercises the Google sign-in end to end: the PKCE helpers, the authorization address, the code
 * exchange and refresh forms, the expiry margin, when a failure signs out, and the keychain item
 * format. Each fixture test points both Google endpoint variables at one loopback server, scripts
 * what the browser session returns, and runs GoogleAuth's asynchronous calls to completion with
 * waitForTask, or with storeResultOf and processEventsUntil when a call must overlap another.
 * Tokens live under "google.tokens" in the memory keychain, which tests fill before building a
 * GoogleAuth and read back afterwards. The wall clock is the fixture's now field, so assigning it
 * moves time for the next call.
 */
#include "analytics/GoogleAuth.h"

#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"
#include "platform/net/Endpoints.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/text/dates/Dates.h"
#include "platform/text/json/Json.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Reaches the private helpers of the sign-in.
class GoogleAuthTestAccess
{
public:
    static QString s256(const QString& text)
    {
        return GoogleAuth::s256(text);
    }
    static QString formEncode(const QList<std::pair<QString, QString>>& form)
    {
        return GoogleAuth::formEncode(form);
    }
    // The result is a Result, so a caller checks ok() before reading the text.
    static Result<QString> randomURLSafe(int bytes)
    {
        return GoogleAuth::randomURLSafe(bytes);
    }
};

// GoogleTest picks these overloads up to print values in failure messages, showing the error's
// case number next to its localized text.
void PrintTo(const GoogleAuthError& error, std::ostream* out)
{
    *out << "GoogleAuthError " << int(error.cas) << " \"" << error.localizedDescription().toStdString() << '"';
}

// The expiry is printed with milliseconds because the expiry tests differ from each other by
// fractions of a second.
void PrintTo(const GoogleTokens& tokens, std::ostream* out)
{
    *out << "GoogleTokens{" << tokens.accessToken.toStdString() << ", " << tokens.refreshToken.toStdString() << ", "
         << tokens.expiry.toString(Qt::ISODateWithMs).toStdString() << '}';
}

namespace
{
// The redirect address GoogleAuth derives from the fixture's client ID:
// "123-abc.apps.googleusercontent.com" read backwards by label gives the scheme
// "com.googleusercontent.apps.123-abc", which the first sign-in test checks as the callback
// scheme.
const QString authRedirect = u"com.googleusercontent.apps.123-abc:/oauth2redirect"_s;
// Prefix that GoogleAuth puts before Google's answer body when the token endpoint refuses; it
// stays in French although the fixture sets the interface language to English.
const QString authRefusal = u"Google a refusé la demande de jeton : "_s;

// The form fields of a posted body, in order, values still encoded.
QList<std::pair<QString, QString>> authFields(const QByteArray& body)
{
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& piece : body.split('&')) {
        // Each piece is split at its first '=', so any later '=' stays in the value; nothing is
        // percent-decoded, so tests compare the encoded form that was sent.
        const qsizetype equals = piece.indexOf('=');
        fields.append({QString::fromUtf8(piece.left(equals)), QString::fromUtf8(piece.mid(equals + 1))});
    }
    return fields;
}

// Returns the first field with that name; "<absent>" cannot equal an empty value, so "code=" and a
// missing code are told apart.
QString authField(const QByteArray& body, const QString& name)
{
    for (const auto& [key, value] : authFields(body)) {
        if (key == name) {
            return value;
        }
    }
    return u"<absent>"_s;
}

// A failure as a test reads it: which kind, and what the user reads.
std::string authDescribe(const GoogleFailure& failure)
{
    // Platform errors collapse to the word "platform" plus their text, so two failures compare by
    // kind, case number and message without needing equality on the platform error type.
    const bool ours = std::holds_alternative<GoogleAuthError>(failure);
    return (ours ? "GoogleAuthError " + std::to_string(int(std::get<GoogleAuthError>(failure).cas)) : "platform") + ": "
           + localizedDescription(failure).toStdString();
}

// expiresIn is a double so that fractional lifetimes can be tested; without refresh the answer has
// no refresh_token member, like a refresh answer, which must leave the stored refresh token in
// place.
QByteArray authTokenAnswer(const QString& access, double expiresIn, const std::optional<QString>& refresh = {})
{
    QJsonObject object{{u"access_token"_s, access},
                       {u"expires_in"_s, expiresIn},
                       {u"token_type"_s, u"Bearer"_s},
                       {u"scope"_s, u"https://www.googleapis.com/auth/analytics.readonly"_s}};
    if (refresh) {
        object.insert(u"refresh_token"_s, *refresh);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The sign-in against a loopback fake of both Google endpoints, with a fake browser session, a memory keychain,
// a fixed wall clock and the client ID entered with blanks around it.
class GoogleAuthFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server must be listening before baseUrl gives a usable address.
        ASSERT_TRUE(server.listen());
        const QByteArray base = server.baseUrl().toString().toUtf8();
        // Both variables point at the same server; the paths (/o/oauth2/v2/auth and /token) tell
        // the two endpoints apart.
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_AUTHORIZATION", base);
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_TOKEN", base);
        // The leading space and trailing newline check that GoogleAuth trims the ID: the address
        // and the form both carry it without blanks.
        AppSettings::shared().setGoogleClientID(u" 123-abc.apps.googleusercontent.com\n"_s);
        languageBefore = AppSettings::shared().languageChoice();
        // The session's button texts follow this choice, so the first sign-in test reads "Cancel".
        AppSettings::shared().setLanguageChoice(u"en"_s);
        // Default outcome for every test: the browser comes back to the redirect with the code
        // "4/xy".
        script->outcome = WebSignInOutcome::callback(authRedirect + u"?code=4/xy&scope=x"_s);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // the requests' stopped timers leave the clock
        // AppSettings::shared is process-wide, so the client ID and the language are reset here or
        // they would carry into later tests.
        AppSettings::shared().setGoogleClientID(QString());
        AppSettings::shared().setLanguageChoice(languageBefore);
    }

    // Each call builds a fresh GoogleAuth sharing the script, clock and keychain, so a test can
    // see what a new instance reads from storage; the now lambda captures this, so later
    // assignments to now are what GoogleAuth reads.
    std::unique_ptr<GoogleAuth> makeAuth()
    {
        GoogleAuth::Environment environment;
        environment.session = std::make_unique<FakeWebSignInSession>(script);
        environment.now = [this] {
            return now;
        };
        environment.clock = &clock;
        return std::make_unique<GoogleAuth>(std::move(environment));
    }

    void storeTokens(const GoogleTokens& tokens)
    {
        // Writes straight to the keychain; only a GoogleAuth built afterwards is sure to see these
        // tokens, which is why tests store before calling makeAuth.
        ASSERT_TRUE(keychain.save(u"google.tokens"_s, tokens.toJson()).ok());
    }
    std::optional<GoogleTokens> storedTokens()
    {
        const std::optional<QByteArray> item = keychain.load(u"google.tokens"_s);
        // Gives nullopt both when the item is missing and when fromJson cannot read it.
        return item ? GoogleTokens::fromJson(*item) : std::nullopt;
    }
    QList<FakeRequest> tokenRequests()
    {
        // The browser address is only handed to the fake session and never fetched, so every
        // request the server records went to the token endpoint.
        return server.requests();
    }

    QString languageBefore;
    MemoryKeychain keychain;
    KeychainGuard guard{&keychain};
    FakeHttpServer server;
    VirtualClock clock;
    // A fixed UTC instant; tests derive every expected expiry from it with addSecs or addMSecs.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    // Shared by the fixture and each FakeWebSignInSession, so a test can change the outcome and
    // read the recorded runs after makeAuth.
    std::shared_ptr<FakeWebSignInSession::Script> script = std::make_shared<FakeWebSignInSession::Script>();
};
} // namespace

TEST(GoogleAuthHelpers, S256AndFormEncodingFollowTheirStandards)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(GoogleAuthTestAccess::s256(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s),
              u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
    // Only letters, digits and "-._~" stay as they are; everything else, space included, becomes
    // %XX of its UTF-8 bytes (é gives %C3%A9), and an empty value still writes "empty=".
    EXPECT_EQ(GoogleAuthTestAccess::formEncode({{u"code"_s, u"4/xy"_s},
                                                {u"empty"_s, QString()},
                                                {u"kept"_s, u"aZ09-._~"_s},
                                                {u"marks"_s, u"a b+c&d=e%é"_s}}),
              u"code=4%2Fxy&empty=&kept=aZ09-._~&marks=a%20b%2Bc%26d%3De%25%C3%A9"_s);

    const Result<QString> verifier = GoogleAuthTestAccess::randomURLSafe(48);
    ASSERT_TRUE(verifier.ok());
    // 48 random bytes in base64url without padding give 48 / 3 × 4 = 64 characters.
    EXPECT_EQ(verifier->size(), 64);
    EXPECT_FALSE(verifier->contains(u'=') || verifier->contains(u'+') || verifier->contains(u'/'));
    // Two draws must differ, so the verifier is not a constant.
    EXPECT_NE(*verifier, GoogleAuthTestAccess::randomURLSafe(48).valueOr(QString()));
}

TEST_F(GoogleAuthFixture, SignInOpensTheAuthorizationAddressAndPostsTheCodeWithItsVerifier)
{
    server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"A1"_s, 3600, u"R1"_s)));
    const auto auth = makeAuth();
    QSignalSpy connected(auth.get(), &GoogleAuth::isConnectedChanged);

    const GoogleResult<> result = fakes::waitForTask(auth->signIn());
    ASSERT_TRUE(result.ok()) << result.errorDescription().toStdString();

    // One browser run per sign-in; the script records each.
    ASSERT_EQ(script->runs.size(), 1);
    const FakeWebSignInSession::Run& run = script->runs.constFirst();
    EXPECT_EQ(run.callbackScheme, u"com.googleusercontent.apps.123-abc"_s);
    // 16 is the length of "&code_challenge="; 43 is the length of a 32-byte SHA-256 digest in
    // base64url without its one padding '='.
    const qsizetype challengeAt = run.address.indexOf(u"&code_challenge="_s) + 16;
    const QString challenge = run.address.mid(challengeAt, 43);
    // The authorization address carries its query values unencoded, unlike the token form below.
    EXPECT_EQ(run.address,
              server.baseUrl().toString()
                  + u"/o/oauth2/v2/auth?client_id=123-abc.apps.googleusercontent.com"
                    u"&redirect_uri=com.googleusercontent.apps.123-abc:/oauth2redirect&response_type=code"
                    u"&scope=https://www.googleapis.com/auth/analytics.readonly&code_challenge="_s
                  + challenge + u"&code_challenge_method=S256"_s);
    EXPECT_EQ(run.texts.cancel, u"Cancel"_s); // the session's own texts follow the interface language

    ASSERT_EQ(tokenRequests().size(), 1);
    const FakeRequest request = tokenRequests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/token");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    const QString verifier = authField(request.body, u"code_verifier"_s);
    EXPECT_EQ(verifier.size(), 64);
    // The challenge must be the base64url SHA-256 of the verifier's ASCII text, so it is
    // recomputed here from what was posted.
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    EXPECT_EQ(challenge,
              QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
    // Field order is part of the expectation; ':' and '/' in the code and the redirect are
    // percent-encoded.
    const QList<std::pair<QString, QString>> expected{
        {u"code"_s, u"4%2Fxy"_s},
        {u"client_id"_s, u"123-abc.apps.googleusercontent.com"_s},
        {u"redirect_uri"_s, u"com.googleusercontent.apps.123-abc%3A%2Foauth2redirect"_s},
        {u"grant_type"_s, u"authorization_code"_s},
        {u"code_verifier"_s, verifier},
    };
    EXPECT_EQ(authFields(request.body), expected);

    EXPECT_TRUE(auth->isConnected());
    EXPECT_EQ(connected.size(), 1);
    // An expires_in of 3600 is stored as 3600 − 60 = 3540 seconds after now.
    EXPECT_EQ(storedTokens(), (GoogleTokens{u"A1"_s, u"R1"_s, now.addSecs(3540)}));
    EXPECT_EQ(fakes::waitForTask(auth->validAccessToken()).valueOr(QString()), u"A1"_s);

    // Signing in again runs the whole flow and replaces the tokens, without a second notice.
    server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"A2"_s, 30)));
    const GoogleResult<> again = fakes::waitForTask(auth->signIn());
    ASSERT_TRUE(again.ok()) << again.errorDescription().toStdString();
    EXPECT_EQ(script->runs.size(), 2);
    EXPECT_EQ(storedTokens(), (GoogleTokens{u"A2"_s, u"R1"_s, now.addSecs(60)}));
    EXPECT_EQ(connected.size(), 1);
}

TEST_F(GoogleAuthFixture, TheCodeSentIsTheFirstOfTheCallbackAsReceived)
{
    server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"A"_s, 3600)));
    const struct
    {
        QString query;
        QString sent;
    } cases[] = {
        {u"?code=4/xy"_s, u"4%2Fxy"_s},
        {u"?code=first&code=second"_s, u"first"_s},
        {u"?code="_s, QString()},
        {u"?state=1&code=a%20b"_s, u"a%20b"_s},
    };
    const auto auth = makeAuth();
    // One GoogleAuth serves every row; constLast reads the request that row made.
    for (const auto& row : cases) {
        script->outcome = WebSignInOutcome::callback(authRedirect + row.query);
        const GoogleResult<> result = fakes::waitForTask(auth->signIn());
        ASSERT_TRUE(result.ok()) << row.query.toStdString();
        EXPECT_EQ(authField(tokenRequests().constLast().body, u"code"_s), row.sent) << row.query.toStdString();
    }
}

TEST_F(GoogleAuthFixture, AFailedSignInSendsNothingAndKeepsTheEarlierTokens)
{
    const GoogleTokens earlier{u"old"_s, u"oldR"_s, now.addSecs(600)};
    storeTokens(earlier);
    const struct
    {
        const char* name;
        QString clientID;
        WebSignInOutcome outcome;
        GoogleFailure failure;
        // runs is how many times the browser opened: once for session and callback failures, never
        // for a client ID rejected before the session starts.
        int runs;
    } cases[] = {
        {"cancelled",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::cancelled(),
         GoogleAuthError::cancelled(),
         1},
        {"session error",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::failed(u"The browser could not be opened to sign in with Google."_s),
         Error{u"The browser could not be opened to sign in with Google."_s},
         1},
        {"no URL",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome{},
         GoogleAuthError::server(u"Réponse OAuth vide"_s),
         1},
        {"consent refused",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect + u"?error=access_denied"_s),
         GoogleAuthError::server(u"Code d'autorisation absent de la réponse"_s),
         1},
        {"no query",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect),
         GoogleAuthError::server(u"Code d'autorisation absent de la réponse"_s),
         1},
        {"code without value",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect + u"?code"_s),
         GoogleAuthError::server(u"Code d'autorisation absent de la réponse"_s),
         1},
        {"unparsable URL",
         u"123-abc.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(u"com.googleusercontent.apps.123-abc:/a b?code=1"_s),
         GoogleAuthError::server(u"Code d'autorisation absent de la réponse"_s),
         1},
        {"suffix in capitals",
         u"abc.APPS.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect),
         GoogleAuthError::badClientID(),
         0},
        {"space in the prefix",
         u"a b.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect),
         GoogleAuthError::badClientID(),
         0},
        {"slash in the prefix",
         u"a/b.apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect),
         GoogleAuthError::badClientID(),
         0},
        {"suffix alone",
         u".apps.googleusercontent.com"_s,
         WebSignInOutcome::callback(authRedirect),
         GoogleAuthError::badClientID(),
         0},
        {"empty", u" \t\n"_s, WebSignInOutcome::callback(authRedirect), GoogleAuthError::missingClientID(), 0},
    };
    const auto auth = makeAuth();
    // The stored tokens are read at construction, and no failing row may disconnect them.
    ASSERT_TRUE(auth->isConnected());
    for (const auto& row : cases) {
        // Runs are cleared so each row counts only its own.
        script->runs.clear();
        script->outcome = row.outcome;
        AppSettings::shared().setGoogleClientID(row.clientID);
        const GoogleResult<> result = fakes::waitForTask(auth->signIn());
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(authDescribe(result.failure()), authDescribe(row.failure)) << row.name;
        EXPECT_EQ(script->runs.size(), row.runs) << row.name;
        EXPECT_TRUE(auth->isConnected()) << row.name;
    }
    // No failing row reached the token endpoint.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(storedTokens(), earlier);
    EXPECT_EQ(GoogleAuthError::badClientID().localizedDescription(),
              u"ID client invalide (attendu : « …apps.googleusercontent.com »)."_s);
}

TEST_F(GoogleAuthFixture, TheExpiryKeepsAMinuteInHandAndAtLeastAMinute)
{
    const struct
    {
        double expiresIn;
        qint64 msFromNow;
    } cases[] = {{3600, 3540'000}, {3599.5, 3539'500}, {120, 60'000}, {30, 60'000}};
    const auto auth = makeAuth();
    for (const auto& row : cases) {
        server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"A"_s, row.expiresIn, u"R"_s)));
        const GoogleResult<> result = fakes::waitForTask(auth->signIn());
        ASSERT_TRUE(result.ok()) << row.expiresIn << result.errorDescription().toStdString();
        ASSERT_TRUE(storedTokens()) << row.expiresIn;
        EXPECT_EQ(storedTokens()->expiry, now.addMSecs(row.msFromNow)) << row.expiresIn;
    }
}

TEST_F(GoogleAuthFixture, AStaleTokenIsRefreshedAndKeepsItsRefreshToken)
{
    // An expiry one millisecond ahead is still valid, so the first two calls return the stored
    // token without a request.
    storeTokens({u"old"_s, u"R0"_s, now.addMSecs(1)});
    server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"A2"_s, 3600)));
    const auto auth = makeAuth();

    EXPECT_EQ(fakes::waitForTask(auth->validAccessToken()).valueOr(QString()), u"old"_s);
    EXPECT_EQ(fakes::waitForTask(auth->validAccessToken()).valueOr(QString()), u"old"_s) << "the token stays held";
    EXPECT_EQ(server.requestCount(), 0);

    now = now.addMSecs(1); // an expiry equal to now is stale
    EXPECT_EQ(fakes::waitForTask(auth->validAccessToken()).valueOr(QString()), u"A2"_s);
    EXPECT_EQ(fakes::waitForTask(auth->validAccessToken()).valueOr(QString()), u"A2"_s) << "the token stays held";
    ASSERT_EQ(server.requestCount(), 1);
    // A refresh posts the refresh token, the client ID and the grant type, in that order; the
    // answer has no refresh token, so R0 stays, and the expiry counts from the advanced now.
    const QList<std::pair<QString, QString>> expected{
        {u"refresh_token"_s, u"R0"_s},
        {u"client_id"_s, u"123-abc.apps.googleusercontent.com"_s},
        {u"grant_type"_s, u"refresh_token"_s},
    };
    EXPECT_EQ(authFields(tokenRequests().constFirst().body), expected);
    EXPECT_EQ(storedTokens(), (GoogleTokens{u"A2"_s, u"R0"_s, now.addSecs(3540)}));
}

TEST_F(GoogleAuthFixture, ARefusedCodeExchangeKeepsTheEarlierTokensAndQuotesGoogle)
{
    const GoogleTokens earlier{u"old"_s, u"oldR"_s, now.addSecs(600)};
    storeTokens(earlier);
    QString long400;
    for (int i = 0; i < 400; ++i) {
        // 300 é then 100 x: the quoted body is cut to 300 characters, so none of the x remain.
        long400 += i < 300 ? u'é' : u'x'; // characters, not bytes, are counted
    }
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString text;
    } cases[] = {
        {"long body", FakeResponse::withStatus(400, long400.toUtf8()), authRefusal + long400.left(300)},
        {"not UTF-8", FakeResponse::withStatus(400, "\xff\xfe{\"error\":1}"), authRefusal},
        {"server error", FakeResponse::withStatus(503, "busy"), authRefusal + u"busy"_s},
    };
    const auto auth = makeAuth();
    for (const auto& row : cases) {
        server.on("POST", u"/token"_s, row.answer);
        const GoogleResult<> result = fakes::waitForTask(auth->signIn());
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(result.authError(), GoogleAuthError::server(row.text)) << row.name;
        EXPECT_TRUE(auth->isConnected()) << row.name;
        EXPECT_EQ(storedTokens(), earlier) << row.name;
    }

    // access_token is a number, so the answer is refused when decoded, and the earlier tokens
    // still stay.
    server.on("POST", u"/token"_s, FakeResponse::ok(R"({"access_token":1,"expires_in":3600})"));
    const GoogleResult<> undecodable = fakes::waitForTask(auth->signIn());
    ASSERT_FALSE(undecodable.ok());
    EXPECT_FALSE(undecodable.authError()) << undecodable.errorDescription().toStdString(); // the decoder's own
    EXPECT_EQ(storedTokens(), earlier);
}

TEST_F(GoogleAuthFixture, OnlyARefusedGrantSignsOutOnRefresh)
{
    const struct
    {
        int status;
        bool signedOut;
    } cases[] = {{400, true}, {401, true}, {500, false}, {503, false}, {403, false}};
    for (const auto& row : cases) {
        // An expiry equal to now counts as stale, so validAccessToken posts a refresh.
        const GoogleTokens stale{u"old"_s, u"R0"_s, now};
        storeTokens(stale);
        server.on("POST", u"/token"_s, FakeResponse::withStatus(row.status, "{\"error\":\"invalid_grant\"}"));
        // A fresh GoogleAuth per row, since a signed-out row would leave the next one nothing to
        // load.
        const auto auth = makeAuth();
        QSignalSpy connected(auth.get(), &GoogleAuth::isConnectedChanged);

        const GoogleResult<QString> result = fakes::waitForTask(auth->validAccessToken());
        ASSERT_FALSE(result.ok()) << row.status;
        EXPECT_EQ(result.authError(), GoogleAuthError::server(authRefusal + u"{\"error\":\"invalid_grant\"}"_s))
            << row.status;
        EXPECT_EQ(auth->isConnected(), !row.signedOut) << row.status;
        EXPECT_EQ(connected.size(), row.signedOut ? 1 : 0) << row.status;
        EXPECT_EQ(storedTokens(), row.signedOut ? std::nullopt : std::optional(stale)) << row.status;
    }
}

TEST_F(GoogleAuthFixture, AnAnswerArrivingAfterASignOutIsStoredOnlyForASignIn)
{
    // The answer waits a little at the fake, so the sign-out comes first whatever the machine's speed.
    server.on("POST", u"/token"_s, FakeResponse::ok(authTokenAnswer(u"late"_s, 3600, u"lateR"_s)).after(100ms));

    storeTokens({u"old"_s, u"R0"_s, now});
    const auto auth = makeAuth();
    std::optional<GoogleResult<QString>> refreshed;
    auto refreshing = fakes::detail::storeResultOf(auth->validAccessToken(), refreshed);
    // The POST must have reached the server so the sign-out falls inside its 100 ms delay.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 1; }));
    auth->signOut();
    ASSERT_TRUE(processEventsUntil([&] { return refreshed.has_value(); }));
    // A refresh answer arriving after the sign-out is thrown away: the call fails as not connected
    // and nothing is written back.
    EXPECT_EQ(refreshed->authError(), GoogleAuthError::notConnected());
    EXPECT_FALSE(auth->isConnected());
    EXPECT_FALSE(keychain.load(u"google.tokens"_s));

    std::optional<GoogleResult<>> signedIn;
    auto signingIn = fakes::detail::storeResultOf(auth->signIn(), signedIn);
    // Two, since the earlier refresh request is counted too.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 2; }));
    auth->signOut();
    ASSERT_TRUE(processEventsUntil([&] { return signedIn.has_value(); }));
    // A sign-in answer is still stored after a sign-out that came while it was pending.
    EXPECT_TRUE(signedIn->ok());
    EXPECT_TRUE(auth->isConnected());
    EXPECT_EQ(storedTokens(), (GoogleTokens{u"late"_s, u"lateR"_s, now.addSecs(3540)}));
}

TEST_F(GoogleAuthFixture, WithoutUsableTokensNoTokenIsGivenAndNothingIsSent)
{
    const auto signedOut = makeAuth();
    EXPECT_EQ(fakes::waitForTask(signedOut->validAccessToken()).authError(), GoogleAuthError::notConnected());

    // Expired with no refresh token: nothing can refresh it, yet stored tokens still count as
    // connected.
    storeTokens({u"old"_s, QString(), now.addSecs(-1)});
    const auto auth = makeAuth();
    const GoogleResult<QString> result = fakes::waitForTask(auth->validAccessToken());
    EXPECT_EQ(result.authError(), GoogleAuthError::notConnected());
    EXPECT_EQ(result.errorDescription(), u"Compte Google non connecté."_s);
    EXPECT_TRUE(auth->isConnected());
    EXPECT_EQ(server.requestCount(), 0);

    QSignalSpy connected(auth.get(), &GoogleAuth::isConnectedChanged);
    auth->signOut();
    auth->signOut();
    // The second sign-out finds nothing to remove and emits no second notice.
    EXPECT_EQ(connected.size(), 1);
    EXPECT_FALSE(keychain.load(u"google.tokens"_s));
}

TEST_F(GoogleAuthFixture, TheKeychainItemRoundTripsAndAnUnreadableOneStaysSignedOut)
{
    const GoogleTokens tokens{u"a\"c"_s, QString(), now.addMSecs(1234)};
    const QByteArray json = tokens.toJson();
    EXPECT_FALSE(json.contains('\n'));
    const Result<QJsonObject> object = json::parseObject(json);
    ASSERT_TRUE(object.ok());
    // QJsonObject lists keys sorted, so this checks which members exist; an empty refresh token is
    // still written as a member.
    EXPECT_EQ(object->keys(), (QStringList{u"accessToken"_s, u"expiry"_s, u"refreshToken"_s}));
    EXPECT_DOUBLE_EQ(json::toDouble(object->value(u"expiry"_s)).value_or(0),
                     dates::secondsSinceReferenceDate(now) + 1.234); // seconds since 2001 with the fraction
    EXPECT_EQ(GoogleTokens::fromJson(json), tokens);

    // Rows: expiry as a string, no refresh token, no access token, no expiry, and text that is not
    // JSON.
    const QByteArray unreadable[] = {
        R"({"accessToken":"a","refreshToken":"r","expiry":"793000000"})",
        R"({"accessToken":"a","expiry":793000000})",
        R"({"refreshToken":"r","expiry":793000000})",
        R"({"accessToken":"a","refreshToken":"r"})",
        "not json",
    };
    for (const QByteArray& item : unreadable) {
        ASSERT_TRUE(keychain.save(u"google.tokens"_s, item).ok());
        const auto auth = makeAuth();
        EXPECT_FALSE(auth->isConnected()) << item.constData();
        // An unreadable item leaves GoogleAuth signed out but is not deleted from the keychain.
        EXPECT_EQ(keychain.load(u"google.tokens"_s), item) << item.constData();
    }
    ASSERT_TRUE(keychain.save(u"google.tokens"_s, R"({"accessToken":"a","refreshToken":"r","expiry":1,"x":2})").ok());
    // An expiry long past still counts as connected; only readability is checked here.
    EXPECT_TRUE(makeAuth()->isConnected()); // other members are ignored
}
