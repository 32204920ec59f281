#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The failures of Google sign-in and of every Google request. Their descriptions exist in French only and
// are shown unchanged whatever the interface language.
struct GoogleAuthError
{
    enum class Cas {
        server,          // `text` says what happened
        missingClientID, // no OAuth client ID in the settings
        badClientID,     // the client ID is not one of an installed-application client
        notConnected,    // no Google account, or a stale token that cannot be refreshed
        cancelled,       // the user gave up the sign-in
    };

    Cas cas = Cas::server;
    QString text; // for `server` only

    static GoogleAuthError server(QString text)
    {
        return {Cas::server, std::move(text)};
    }
    static GoogleAuthError missingClientID()
    {
        return {Cas::missingClientID, QString()};
    }
    static GoogleAuthError badClientID()
    {
        return {Cas::badClientID, QString()};
    }
    static GoogleAuthError notConnected()
    {
        return {Cas::notConnected, QString()};
    }
    static GoogleAuthError cancelled()
    {
        return {Cas::cancelled, QString()};
    }

    /// What the user reads.
    QString localizedDescription() const;

    bool operator==(const GoogleAuthError&) const = default;
};

// A Google operation's failure: one of ours, or the platform's own (network, JSON, browser), unchanged.
using GoogleFailure = std::variant<GoogleAuthError, Error>;

/// What the user reads of a failure.
QString localizedDescription(const GoogleFailure& failure);

// The value of an operation that has none (not std::monostate, which a coroutine's promise uses itself).
struct GoogleFait
{ };

// The outcome of a Google operation: its value, or the failure.
template <typename T = GoogleFait>
class [[nodiscard]] GoogleResult : public Expected<T, GoogleFailure>
{
public:
    using Expected<T, GoogleFailure>::Expected;
    GoogleResult(GoogleAuthError error)
        : Expected<T, GoogleFailure>(GoogleFailure(std::move(error)))
    { }
    GoogleResult(Error error)
        : Expected<T, GoogleFailure>(GoogleFailure(std::move(error)))
    { }

    const GoogleFailure& failure() const
    {
        return this->failureValue();
    }
    /// The failure when it is one of GoogleAuthError's.
    std::optional<GoogleAuthError> authError() const
    {
        return this->template failureAs<GoogleAuthError>();
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return this->ok() ? QString() : localizedDescription(failure());
    }
};
