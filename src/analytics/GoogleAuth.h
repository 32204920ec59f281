#pragma once

#include "analytics/GoogleAuthError.h"
#include "platform/auth/WebSignIn.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Clock;

// The tokens of the connected Google account.
struct GoogleTokens
{
    QString accessToken;  // sent as the bearer token
    QString refreshToken; // obtains a new access token; empty when Google never gave one
    QDateTime expiry;     // from this instant on the access token is no longer used

    bool operator==(const GoogleTokens&) const = default;

    /// The keychain item's form: one compact JSON object with "accessToken", "refreshToken" and "expiry"
    /// (seconds since 2001-01-01 UTC, with its fraction).
    QByteArray toJson() const;
    /// Reads that form; nothing unless all three members are there with their types.
    static std::optional<GoogleTokens> fromJson(const QByteArray& json);
};

// The token endpoint's answer.
struct TokenResponse
{
    QString access_token;
    std::optional<QString> refresh_token;
    double expires_in = 0; // seconds

    static Result<TokenResponse> fromJson(const QByteArray& json);
};

// The Google sign-in of the app (OAuth 2 for installed applications with PKCE, the user's own client ID) and
// the keeper of its tokens, in the keychain item "google.tokens". Main thread only; isConnectedChanged()
// fires only when isConnected() really changes.
class GoogleAuth : public QObject
{
    Q_OBJECT

public:
    /// What the sign-in uses from outside.
    struct Environment
    {
        std::unique_ptr<WebSignInSession> session; // required: the browser's in the app
        std::function<QDateTime()> now;            // wall-clock time of expiries; the system's when empty
        Clock* clock = nullptr; // the token requests' time limits; the app's continuous clock when none
    };

    /// The app's environment: the browser sign-in and the system's time.
    static Environment appEnvironment();

    /// Reads the keychain item: connected when it holds tokens. Nothing is sent to Google.
    explicit GoogleAuth(Environment environment, QObject* parent = nullptr);
    ~GoogleAuth() override;

    /// The app's one sign-in, created on first use.
    static GoogleAuth& shared();

    /// Tokens are held.
    bool isConnected() const
    {
        return m_connected;
    }

    /// Runs the whole sign-in in the browser and returns once the tokens are stored. A failure leaves the
    /// tokens held before.
    QCoro::Task<GoogleResult<>> signIn();

    /// Drops the tokens and deletes the keychain item. Nothing is sent to Google; a sign-in under way goes on.
    void signOut();

    /// An access token for a Google request, refreshed first when the stored one has expired.
    QCoro::Task<GoogleResult<QString>> validAccessToken();

private:
    friend class GoogleAuthTestAccess;

    using Form = QList<std::pair<QString, QString>>;

    QCoro::Task<GoogleResult<>> exchangeToken(Form form);
    static QString formEncode(const Form& form);
    /// `bytes` bytes of the system's secure random generator in URL-safe Base64 without padding.
    static Result<QString> randomURLSafe(int bytes);
    /// The S256 code challenge of RFC 7636: SHA-256 of the UTF-8 text, in URL-safe Base64 without padding.
    static QString s256(const QString& text);

    QDateTime now() const;
    void setConnected(bool connected);
    void store(GoogleTokens tokens);

    Environment m_environment;
    bool m_connected = false;
    std::optional<GoogleTokens> m_tokens;
    quint64 m_signOuts = 0; // sign-outs so far: a refresh started before the latest one stores nothing

Q_SIGNALS:
    void isConnectedChanged();
};
