#pragma once

#include "writing/AnthropicError.h"
#include "writing/CLIWriterError.h"
#include "writing/OpenAIError.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A failure below the engines' own: the network layer's (no network, time limit, refused certificate) or
// the JSON parser's, passed on unchanged.
struct TransportError
{
    QString message;

    bool operator==(const TransportError&) const = default;
};

// Any failure of a writing engine.
using WriterError = std::variant<AnthropicError, OpenAIError, CLIWriterError, TransportError>;

/// The text a screen shows for the failure, in the interface language in force now.
QString localizedDescription(const WriterError& error);

// The outcome of one call of a writing engine: its value, or the failure with its case.
template <typename T>
class [[nodiscard]] WriterResult
{
public:
    WriterResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    WriterResult(WriterError error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }
    WriterResult(AnthropicError error)
        : WriterResult(WriterError(std::move(error)))
    { }
    WriterResult(OpenAIError error)
        : WriterResult(WriterError(std::move(error)))
    { }
    WriterResult(CLIWriterError error)
        : WriterResult(WriterError(std::move(error)))
    { }
    WriterResult(TransportError error)
        : WriterResult(WriterError(std::move(error)))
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
    const WriterError& error() const
    {
        return std::get<1>(m_state);
    }
    /// The failure's text in the interface language; empty on success.
    QString errorDescription() const
    {
        return ok() ? QString() : localizedDescription(error());
    }

private:
    std::variant<T, WriterError> m_state;
};
