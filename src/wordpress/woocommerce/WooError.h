#pragma once

#include "model/Language.h"
#include "platform/Result.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why a call to a shop's WooCommerce API failed. The case is kept, not its text, so that the texts that follow
// the language are worded in the interface language in force when they are shown.
struct WooError
{
    enum class Case {
        http,               // an unexpected answer, or an address that cannot be used (status 0)
        missingCredentials, // no user name or no application password for the site
        insecureOrigin,     // the application password would travel in clear: refused before any request
    };

    Case cas = Case::http;
    int status = 0;
    QString text;

    static WooError http(int status, QString text);
    static WooError missingCredentials();
    static WooError insecureOrigin();

    /// "WooCommerce HTTP " + status + " — " + the first 200 characters of the answer in every language; the
    /// missing account and the refused clear connection in `language`.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const WooError&) const = default;
};

// A failure of a call to a shop: one of ours, or the network layer's or the JSON reader's own, unchanged.
using WooFailure = std::variant<WooError, Error>;

// The outcome of a call to a shop: its value, or the failure.
template <typename T>
class [[nodiscard]] WooResult
{
public:
    WooResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    WooResult(WooError error)
        : m_state(std::in_place_index<1>, WooFailure(std::move(error)))
    { }
    WooResult(Error error)
        : m_state(std::in_place_index<1>, WooFailure(std::move(error)))
    { }
    WooResult(WooFailure failure)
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
    const T& operator*() const
    {
        return value();
    }
    const T* operator->() const
    {
        return &value();
    }
    const WooFailure& failure() const
    {
        return std::get<1>(m_state);
    }
    /// The failure when it is one of WooError's.
    std::optional<WooError> wooError() const
    {
        if (ok() || !std::holds_alternative<WooError>(failure())) {
            return std::nullopt;
        }
        return std::get<WooError>(failure());
    }
    /// What the user reads of the failure, in the interface language; empty on success.
    QString errorDescription() const
    {
        if (ok()) {
            return QString();
        }
        if (const WooError* error = std::get_if<WooError>(&failure())) {
            return error->localizedDescription();
        }
        return std::get<Error>(failure()).message;
    }

private:
    std::variant<T, WooFailure> m_state;
};
