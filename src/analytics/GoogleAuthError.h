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
class [[nodiscard]] GoogleResult
{
public:
    GoogleResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    GoogleResult(GoogleAuthError error)
        : m_state(std::in_place_index<1>, GoogleFailure(std::move(error)))
    { }
    GoogleResult(Error error)
        : m_state(std::in_place_index<1>, GoogleFailure(std::move(error)))
    { }
    GoogleResult(GoogleFailure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    { }

    bool ok() const
    {
        return m_state.index() == 0;
    }
    explicit operator bool() const
    {
        return ok();
    }
    const T& value() const&
    {
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        return std::get<0>(std::move(m_state));
    }
    T valueOr(T fallback) const
    {
        return ok() ? std::get<0>(m_state) : std::move(fallback);
    }
    const GoogleFailure& failure() const
    {
        return std::get<1>(m_state);
    }
    /// The failure when it is one of GoogleAuthError's.
    std::optional<GoogleAuthError> authError() const
    {
        if (ok() || !std::holds_alternative<GoogleAuthError>(failure())) {
            return std::nullopt;
        }
        return std::get<GoogleAuthError>(failure());
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return ok() ? QString() : localizedDescription(failure());
    }

private:
    std::variant<T, GoogleFailure> m_state;
};
