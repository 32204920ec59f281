#pragma once

#include "platform/Result.h"
#include "writing/illustration/DrawThingsError.h"
#include "writing/illustration/IllustrationError.h"

#include <utility>
#include <variant>

// A failure of an illustration: the image service's, the Draw Things server's, or the network layer's or the
// JSON parser's own, passed on unchanged.
using IllustrationFailure = std::variant<IllustrationError, DrawThingsError, Error>;

/// What the user reads of the failure, in the interface language in force now.
QString localizedDescription(const IllustrationFailure& failure);

// The outcome of one step of an illustration: its value, or the failure.
template <typename T>
class [[nodiscard]] IllustrationResult
{
public:
    IllustrationResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    IllustrationResult(IllustrationFailure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    { }
    IllustrationResult(IllustrationError error)
        : IllustrationResult(IllustrationFailure(std::move(error)))
    { }
    IllustrationResult(DrawThingsError error)
        : IllustrationResult(IllustrationFailure(std::move(error)))
    { }
    IllustrationResult(Error error)
        : IllustrationResult(IllustrationFailure(std::move(error)))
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
    const IllustrationFailure& failure() const
    {
        return std::get<1>(m_state);
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return ok() ? QString() : localizedDescription(failure());
    }

private:
    std::variant<T, IllustrationFailure> m_state;
};
