/*
 * Implements the app's Google sign-in and keeps its tokens. signIn() checks the client ID from the
 * settings and derives the callback scheme from it. It makes a PKCE verifier and its S256
 * challenge, lets the browser session return the callback URL, and hands the code to
 * exchangeToken(). validAccessToken() returns the held access token until its expiry, then
 * refreshes it through the same exchangeToken(), which posts the form to the token endpoint and
 * stores the answer with store(). m_tokens, m_connected and the keychain item change together in
 * store() and signOut(), and m_signOuts lets a refresh notice a sign-out that happened while it
 * waited.
 */
#include "analytics/GoogleAuth.h"

#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/Language.h"
#include "platform/async/AppClock.h"
#include "platform/auth/BrowserSignInSession.h"
#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"
#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/text/Characters.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "platform/text/web/PercentEncoding.h"
#include "platform/text/web/Url.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>

VRN_LOG(lcGoogleAuth, "analytics.auth")

namespace
{
// The keychain account under which the tokens' JSON is loaded, saved and deleted.
constexpr QLatin1String googleTokensAccount("google.tokens");
// Google's installed-application client IDs end with this; the callback scheme is its labels reversed.
constexpr QLatin1String googleClientSuffix(".apps.googleusercontent.com");
constexpr QLatin1String googleReversedSuffix("com.googleusercontent.apps.");
constexpr QLatin1String googleAnalyticsScope("https://www.googleapis.com/auth/analytics.readonly");
// At most this many characters of Google's refusal body go into the error text, so a long page
// does not flood the message.
constexpr qsizetype googleRefusalLength = 300;
// 48 random bytes give a 64-character verifier in URL-safe Base64 without padding, within the 43
// to 128 characters RFC 7636 allows.
constexpr int googleVerifierBytes = 48;

// The client ID of the settings, trimmed, as sign-in and refresh read it.
QString googleClientIDSetting()
{
    // Trimmed so a pasted ID with a trailing space or newline still ends with the suffix; sign-in
    // and refresh both read it here, so they send the same ID.
    return text::trimmingWhiteSpaceAndLineBreaks(AppSettings::shared().googleClientID());
}

// The part before the suffix goes into a URL scheme and a desktop entry: only what a scheme may hold, and
// no empty one.
bool googleIsUsableClientPrefix(const QString& prefix)
{
    // An ID that is the suffix alone would leave a scheme with nothing after the reversed suffix.
    if (prefix.isEmpty()) {
        return false;
    }
    // Only ASCII letters, digits, '-' and '.' pass; any other character, a non-ASCII letter
    // included, rejects the whole ID.
    return std::all_of(prefix.cbegin(), prefix.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
               || u == u'.';
    });
}

QString googleBase64Url(const QByteArray& bytes)
{
    // Uses '-' and '_' instead of '+' and '/' and drops the '=' padding, as a verifier and a
    // challenge carried in a URL need.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The body as UTF-8 text; empty when it is not valid UTF-8.
QString googleStrictUtf8(const QByteArray& bytes)
{
    // Stateless, and given the whole body in one call, so hasError() reflects this body alone.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    // An invalid body gives an empty text, so the refusal message then ends right after its French
    // lead.
    return decoder.hasError() ? QString() : decoded;
}

// Built outside the coroutines: GCC 12 miscompiles QStringLiteral in braced lists inside a coroutine body.
std::optional<QString>
googleAuthorizationAddress(const QString& clientID, const QString& redirectURI, const QString& challenge)
{
    // The endpoint's QUrl is turned into fully encoded text and parsed again into the app's Url
    // type, which withQueryItems() works on; a parse failure gives nothing, and signIn() then
    // reports an empty OAuth answer.
    const std::optional<Url> endpoint =
        Url::parse(endpoints::url(Endpoint::googleAuthorization, QStringLiteral("/o/oauth2/v2/auth"))
                       .toString(QUrl::FullyEncoded));
    if (!endpoint) {
        return std::nullopt;
    }
    // The query carries the challenge, never the verifier: the verifier goes out only later, with
    // the code, to the token endpoint.
    return endpoint
        ->withQueryItems({
            {QStringLiteral("client_id"), clientID},
            {QStringLiteral("redirect_uri"), redirectURI},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("scope"), QString(googleAnalyticsScope)},
            {QStringLiteral("code_challenge"), challenge},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        })
        .absoluteString();
}

// The value of the callback's first "code" item (an empty value is a value); nothing without one.
std::optional<QString> googleCodeOf(const QString& callbackUrl)
{
    const std::optional<Url> callback = Url::parse(callbackUrl);
    // An address that does not parse, or one without a query, has no code.
    if (!callback || !callback->query()) {
        return std::nullopt;
    }
    const QList<QueryItem> items = callback->queryItems();
    const auto first = std::find_if(items.cbegin(), items.cend(), [](const QueryItem& item) {
        return item.name == QLatin1String("code");
    });
    // For example, "?code=&state=x" gives an empty string, not nothing; only a callback without
    // any "code" item yields nothing.
    return first == items.cend() ? std::nullopt : first->value;
}

QList<std::pair<QString, QString>>
googleCodeForm(const QString& code, const QString& clientID, const QString& redirectURI, const QString& verifier)
{
    // The same client ID and redirect URI as the authorization request, plus the verifier whose
    // hash went out as the challenge; its grant_type makes exchangeToken() treat it as no refresh.
    return {
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code_verifier"), verifier},
    };
}

QList<std::pair<QString, QString>> googleRefreshForm(const QString& refreshToken, const QString& clientID)
{
    // This grant_type is what makes exchangeToken() treat the request as a refresh: sign-out on
    // refusal and the sign-out check after the answer.
    return {
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
}

WebSignInTexts googleSignInTexts()
{
    // The language is read at each sign-in, so the browser texts follow a change of the interface
    // language.
    const Language language = AppSettings::shared().language();
    // In WebSignInTexts' order: title, message, cancel button, browser failure, then the
    // registration failure with its %1 placeholder.
    return WebSignInTexts{
        pick(language,
             QStringLiteral("Connexion à Google"),
             QStringLiteral("Sign in with Google"),
             QStringLiteral("Iniciar sesión con Google"),
             QStringLiteral("Bei Google anmelden")),
        pick(language,
             QStringLiteral("La page de connexion de Google est ouverte dans votre navigateur. Terminez la "
                            "connexion là-bas : Varnetholm reprendra ici."),
             QStringLiteral("Google's sign-in page is open in your browser. Finish signing in there; Varnetholm "
                            "will carry on here."),
             QStringLiteral("La página de inicio de sesión de Google está abierta en su navegador. Termine allí; "
                            "Varnetholm continuará aquí."),
             QStringLiteral("Die Anmeldeseite von Google ist in Ihrem Browser geöffnet. Schließen Sie die "
                            "Anmeldung dort ab; Varnetholm macht hier weiter.")),
        motsCommuns::annuler(language),
        pick(language,
             QStringLiteral("Le navigateur n'a pas pu être ouvert pour la connexion à Google."),
             QStringLiteral("The browser could not be opened to sign in with Google."),
             QStringLiteral("No se pudo abrir el navegador para iniciar sesión con Google."),
             QStringLiteral("Der Browser konnte für die Anmeldung bei Google nicht geöffnet werden.")),
        pick(language,
             QStringLiteral("Varnetholm n'a pas pu s'inscrire pour recevoir la réponse de Google : %1"),
             QStringLiteral("Varnetholm could not register to receive Google's answer: %1"),
             QStringLiteral("Varnetholm no pudo registrarse para recibir la respuesta de Google: %1"),
             QStringLiteral("Varnetholm konnte sich nicht für die Antwort von Google anmelden: %1")),
    };
}
} // namespace

QByteArray GoogleTokens::toJson() const
{
    const QJsonObject object{
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("expiry"), json::fromReferenceDate(expiry)},
    };
    // Compact, so the item is one line of JSON; the expiry goes as seconds since the reference
    // date.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<GoogleTokens> GoogleTokens::fromJson(const QByteArray& data)
{
    const Result<QJsonObject> object = json::parseObject(data);
    if (!object) {
        return std::nullopt;
    }
    JsonReader reader(*object);
    // All three members are read before ok() is checked, so one missing or mistyped member
    // discards the whole item.
    GoogleTokens tokens{reader.string(u"accessToken"), reader.string(u"refreshToken"), reader.referenceDate(u"expiry")};
    if (!reader.ok()) {
        return std::nullopt;
    }
    return tokens;
}

Result<TokenResponse> TokenResponse::fromJson(const QByteArray& data)
{
    const Result<QJsonObject> object = json::parseObject(data);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    // refresh_token is optional because a refresh answer may leave it out; exchangeToken() then
    // keeps the one already held.
    TokenResponse response{reader.string(u"access_token"),
                           reader.optionalString(u"refresh_token"),
                           reader.number(u"expires_in")};
    return reader.finish(std::move(response));
}

GoogleAuth::Environment GoogleAuth::appEnvironment()
{
    Environment environment;
    // Neither now nor clock is set: expiries use the system's UTC time and token requests the
    // app's clock.
    environment.session = std::make_unique<BrowserSignInSession>();
    return environment;
}

GoogleAuth::GoogleAuth(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // signIn() calls the session without a check, so every environment needs one.
    Q_ASSERT(m_environment.session);
    // A missing or unreadable item leaves the app signed out; the item stays for a later version to read.
    if (const std::optional<QByteArray> item = Keychain::load(googleTokensAccount)) {
        if (std::optional<GoogleTokens> tokens = GoogleTokens::fromJson(*item)) {
            // Connected straight from the keychain, even with an expired access token:
            // validAccessToken() refreshes it on first use. The flag is set directly, without the
            // signal, during construction.
            m_tokens = std::move(tokens);
            m_connected = true;
        } else {
            qCWarning(lcGoogleAuth) << "the keychain item" << googleTokensAccount << "does not hold tokens";
        }
    }
}

GoogleAuth::~GoogleAuth() = default;

GoogleAuth& GoogleAuth::shared()
{
    // Heap-allocated and never deleted, so the keychain is read once, on the first call.
    static GoogleAuth* auth = new GoogleAuth(appEnvironment()); // lives as long as the app
    return *auth;
}

QDateTime GoogleAuth::now() const
{
    // An injected time wins; otherwise UTC, the time the expiry is computed from.
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
}

void GoogleAuth::setConnected(bool connected)
{
    // A repeated value, e.g. store() while already connected, emits nothing.
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    Q_EMIT isConnectedChanged();
}

QCoro::Task<GoogleResult<>> GoogleAuth::signIn()
{
    const QString clientID = googleClientIDSetting();
    if (clientID.isEmpty()) {
        co_return GoogleAuthError::missingClientID();
    }
    // For example, "abc.example.com" fails the suffix test, and "ab_c.apps.googleusercontent.com"
    // fails on its underscore.
    if (!clientID.endsWith(googleClientSuffix)
        || !googleIsUsableClientPrefix(clientID.chopped(googleClientSuffix.size()))) {
        co_return GoogleAuthError::badClientID();
    }
    // For "123-abc.apps.googleusercontent.com" the scheme is "com.googleusercontent.apps.123-abc"
    // and the redirect URI "com.googleusercontent.apps.123-abc:/oauth2redirect"; the session is
    // given that scheme to catch the callback.
    const QString scheme = googleReversedSuffix + clientID.chopped(googleClientSuffix.size());
    const QString redirectURI = scheme + QStringLiteral(":/oauth2redirect");

    const Result<QString> verifier = randomURLSafe(googleVerifierBytes);
    // On generator failure nothing is sent: the reason is logged and a server error returned.
    if (!verifier) {
        qCWarning(lcGoogleAuth).noquote() << verifier.errorMessage();
        co_return GoogleAuthError::server(QStringLiteral("Générateur aléatoire du système indisponible"));
    }
    const std::optional<QString> address = googleAuthorizationAddress(clientID, redirectURI, s256(*verifier));
    if (!address) {
        co_return GoogleAuthError::server(QStringLiteral("Réponse OAuth vide"));
    }

    // Suspends until the browser flow ends with one of the four outcomes handled below.
    const WebSignInOutcome outcome = co_await m_environment.session->run(*address, scheme, googleSignInTexts());
    switch (outcome.kind) {
    case WebSignInOutcome::Kind::callback:
        break;
    case WebSignInOutcome::Kind::cancelled:
        co_return GoogleAuthError::cancelled();
    case WebSignInOutcome::Kind::failed:
        // The session's own message passes on as a platform Error, not as a GoogleAuthError.
        co_return Error{outcome.message};
    case WebSignInOutcome::Kind::empty:
        co_return GoogleAuthError::server(QStringLiteral("Réponse OAuth vide"));
    }

    const std::optional<QString> code = googleCodeOf(outcome.callbackUrl);
    if (!code) {
        co_return GoogleAuthError::server(QStringLiteral("Code d'autorisation absent de la réponse"));
    }

    // No token is held from this sign-in before the exchange succeeds, so a failure anywhere above
    // or in the exchange leaves the earlier tokens.
    co_return co_await exchangeToken(googleCodeForm(*code, clientID, redirectURI, *verifier));
}

void GoogleAuth::signOut()
{
    // Counted first, so a refresh suspended in exchangeToken() sees the change when it resumes and
    // stores nothing.
    ++m_signOuts;
    m_tokens.reset();
    setConnected(false);
    // Memory and the connected state are already cleared; a failed delete leaves the item for the
    // next launch to load.
    if (!Keychain::delete_(googleTokensAccount)) {
        qCWarning(lcGoogleAuth) << "the keychain item" << googleTokensAccount << "could not be deleted";
    }
}

QCoro::Task<GoogleResult<QString>> GoogleAuth::validAccessToken()
{
    if (!m_tokens) {
        co_return GoogleAuthError::notConnected();
    }
    // Strictly later: at the expiry instant itself the token counts as expired and is refreshed.
    if (m_tokens->expiry > now()) {
        QString token = m_tokens->accessToken; // QCoro moves from what co_return names: never the member
        co_return token;
    }
    // An expired token without a refresh token cannot be renewed, so this answers notConnected
    // even though isConnected() stays true.
    if (m_tokens->refreshToken.isEmpty()) {
        co_return GoogleAuthError::notConnected();
    }
    // The client ID is read again now, so a changed setting applies to the refresh.
    const GoogleResult<> refreshed =
        co_await exchangeToken(googleRefreshForm(m_tokens->refreshToken, googleClientIDSetting()));
    if (!refreshed) {
        co_return refreshed.failure();
    }
    // The tokens are read again after the await rather than taken from the exchange; if none are
    // held there is nothing to return.
    if (!m_tokens) {
        co_return GoogleAuthError::notConnected();
    }
    QString token = m_tokens->accessToken;
    co_return token;
}

QCoro::Task<GoogleResult<>> GoogleAuth::exchangeToken(Form form)
{
    // The refresh case is told from the form itself: only googleRefreshForm() sets grant_type to
    // refresh_token.
    const bool refresh = std::any_of(form.cbegin(), form.cend(), [](const auto& field) {
        return field.first == QLatin1String("grant_type") && field.second == QLatin1String("refresh_token");
    });
    // Taken before any suspension and compared after the answer to detect a signOut() in between.
    const quint64 signOutsAtStart = m_signOuts;

    HttpRequest request;
    request.method = "POST";
    request.url = endpoints::url(Endpoint::googleToken, QStringLiteral("/token"));
    request.headers.append(HttpHeaders::Field{"Content-Type", "application/x-www-form-urlencoded"});
    // A value such as "4/abc" goes out as "code=4%2Fabc"; names are sent as they are.
    request.body = formEncode(form).toUtf8();
    request.redirects = RedirectPolicy::none; // the code and the refresh token go to Google's address only
    request.idleTimeout = std::chrono::seconds(60);
    // Both limits at 60 s: a stalled or slow answer ends the exchange with the transport's error.
    request.totalTimeout = std::chrono::seconds(60);
    request.clock = m_environment.clock ? m_environment.clock : &async::appClock();

    const Result<HttpResponse> answer = co_await http::send(std::move(request));
    if (!answer) {
        // A network failure keeps the tokens, so the next validAccessToken() tries again.
        co_return answer.error();
    }
    if (answer->status != 200) {
        // Only a refused grant ends the connection; a passing failure at Google keeps the tokens for the
        // next try.
        if (refresh && (answer->status == 400 || answer->status == 401)) {
            // signOut() also bumps m_signOuts and deletes the refused refresh token from memory
            // and keychain.
            signOut();
        }
        // At most 300 characters of the body are appended; an invalid UTF-8 body adds nothing.
        co_return GoogleAuthError::server(QStringLiteral("Google a refusé la demande de jeton : ")
                                          + characters::prefix(googleStrictUtf8(answer->body), googleRefusalLength));
    }
    Result<TokenResponse> response = TokenResponse::fromJson(answer->body);
    if (!response) {
        co_return response.error();
    }
    // Only refreshes are dropped; a code exchange finishing after a sign-out still stores its
    // tokens.
    if (refresh && m_signOuts != signOutsAtStart) {
        // The user signed out while the refresh ran: the keychain item they emptied stays empty.
        co_return GoogleAuthError::notConnected();
    }

    GoogleTokens tokens;
    tokens.accessToken = response->access_token;
    // Without a refresh token in the answer, the one already held is kept; with none held it stays
    // empty, and the next expiry then gives notConnected.
    tokens.refreshToken = response->refresh_token.value_or(m_tokens ? m_tokens->refreshToken : QString());
    // 60 s come off so a token is not sent just as it runs out, with 60 s as the floor: expires_in
    // 3599 gives 3539 s, and 30 gives 60 s.
    const double lifetime = std::max(response->expires_in - 60.0, 60.0);
    // Capped at 1e12 s before the conversion, so the millisecond count, at most 1e15, fits a
    // qint64 whatever the answer says.
    tokens.expiry = now().addMSecs(qint64(std::llround(std::min(lifetime, 1e12) * 1000.0)));
    store(std::move(tokens));
    co_return GoogleFait{};
}

void GoogleAuth::store(GoogleTokens tokens)
{
    m_tokens = std::move(tokens);
    setConnected(true);
    // Not saved: the tokens live in memory until the app quits.
    if (!Keychain::save(googleTokensAccount, m_tokens->toJson())) {
        qCWarning(lcGoogleAuth) << "the tokens could not be saved in the keychain";
    }
}

QString GoogleAuth::formEncode(const Form& form)
{
    QStringList pairs;
    pairs.reserve(form.size());
    for (const auto& [name, value] : form) {
        // Only unreserved characters stay as they are, so '&', '=', '+' or '/' in a value cannot
        // split or alter the form.
        pairs.append(name + u'=' + percentEncoding::encode(value, percentEncoding::Keep::unreserved));
    }
    return pairs.join(u'&');
}

Result<QString> GoogleAuth::randomURLSafe(int bytes)
{
    const Result<QByteArray> random = crypto::randomBytes(bytes);
    if (!random) {
        return random.error(); // never a verifier of bytes the generator did not deliver
    }
    return googleBase64Url(*random);
}

QString GoogleAuth::s256(const QString& text)
{
    // A 64-character verifier gives a 32-byte digest and a 43-character challenge.
    return googleBase64Url(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256));
}
