#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

// A failure as the user reads it: one message, already in the UI language where it is shown.
struct Error
{
    QString message;
};

// The one value-or-error type of the code base (std::expected arrives only with C++23).
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    Result(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }

    bool ok() const
    {
        return m_state.index() == 0;
    }
    explicit operator bool() const
    {
        return ok();
    }

    T& value() &
    {
        return std::get<0>(m_state);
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
    T* operator->()
    {
        return &value();
    }
    const T* operator->() const
    {
        return &value();
    }
    T& operator*()
    {
        return value();
    }
    const T& operator*() const
    {
        return value();
    }

    const Error& error() const
    {
        return std::get<1>(m_state);
    }
    QString errorMessage() const
    {
        return ok() ? QString() : error().message;
    }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error)
        : m_failed(true)
        , m_error(std::move(error))
    { }

    bool ok() const
    {
        return !m_failed;
    }
    explicit operator bool() const
    {
        return ok();
    }
    const Error& error() const
    {
        return m_error;
    }
    QString errorMessage() const
    {
        return m_error.message;
    }

private:
    bool m_failed = false;
    Error m_error;
};
