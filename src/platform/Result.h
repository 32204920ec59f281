#pragma once

#include "platform/Expected.h"

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

// A failure as the user reads it: one message, already in the UI language where it is shown.
struct Error
{
    QString message;
};

// A value, or the failure as the message the user reads (std::expected arrives only with C++23).
template <typename T>
class [[nodiscard]] Result : public Expected<T, Error>
{
public:
    using Expected<T, Error>::Expected;

    const Error& error() const
    {
        return this->failureValue();
    }
    QString errorMessage() const
    {
        return this->ok() ? QString() : error().message;
    }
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
