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
class [[nodiscard]] IllustrationResult : public Expected<T, IllustrationFailure>
{
public:
    using Expected<T, IllustrationFailure>::Expected;
    IllustrationResult(IllustrationError error)
        : Expected<T, IllustrationFailure>(IllustrationFailure(std::move(error)))
    { }
    IllustrationResult(DrawThingsError error)
        : Expected<T, IllustrationFailure>(IllustrationFailure(std::move(error)))
    { }
    IllustrationResult(Error error)
        : Expected<T, IllustrationFailure>(IllustrationFailure(std::move(error)))
    { }

    const IllustrationFailure& failure() const
    {
        return this->failureValue();
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return this->ok() ? QString() : localizedDescription(failure());
    }
};
