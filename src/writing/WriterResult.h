#pragma once

#include "platform/Expected.h"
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
class [[nodiscard]] WriterResult : public Expected<T, WriterError>
{
public:
    using Expected<T, WriterError>::Expected;
    WriterResult(AnthropicError error)
        : Expected<T, WriterError>(WriterError(std::move(error)))
    { }
    WriterResult(OpenAIError error)
        : Expected<T, WriterError>(WriterError(std::move(error)))
    { }
    WriterResult(CLIWriterError error)
        : Expected<T, WriterError>(WriterError(std::move(error)))
    { }
    WriterResult(TransportError error)
        : Expected<T, WriterError>(WriterError(std::move(error)))
    { }

    const WriterError& error() const
    {
        return this->failureValue();
    }
    /// The failure's text in the interface language; empty on success.
    QString errorDescription() const
    {
        return this->ok() ? QString() : localizedDescription(error());
    }
};
