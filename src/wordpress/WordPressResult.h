#pragma once

#include "platform/Result.h"
#include "wordpress/WordPressError.h"

#include <optional>
#include <utility>
#include <variant>

// A failure of a call to a site's WordPress: one of ours, or the network layer's own (no connection, time
// limit, refused certificate), passed on unchanged.
using WordPressFailure = std::variant<WordPressError, Error>;

/// What the user reads of the failure, in the interface language in force now.
QString localizedDescription(const WordPressFailure& failure);

// The outcome of a call to a site's WordPress: its value, or the failure.
template <typename T>
class [[nodiscard]] WordPressResult
{
public:
    WordPressResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    WordPressResult(WordPressError error)
        : m_state(std::in_place_index<1>, WordPressFailure(std::move(error)))
    { }
    WordPressResult(Error error)
        : m_state(std::in_place_index<1>, WordPressFailure(std::move(error)))
    { }
    WordPressResult(WordPressFailure failure)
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
    const WordPressFailure& failure() const
    {
        return std::get<1>(m_state);
    }
    /// The failure when it is one of WordPressError's.
    std::optional<WordPressError> wordPressError() const
    {
        if (ok() || !std::holds_alternative<WordPressError>(failure())) {
            return std::nullopt;
        }
        return std::get<WordPressError>(failure());
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return ok() ? QString() : localizedDescription(failure());
    }

private:
    std::variant<T, WordPressFailure> m_state;
};
