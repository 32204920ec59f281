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
class [[nodiscard]] WordPressResult : public Expected<T, WordPressFailure>
{
public:
    using Expected<T, WordPressFailure>::Expected;
    WordPressResult(WordPressError error)
        : Expected<T, WordPressFailure>(WordPressFailure(std::move(error)))
    { }
    WordPressResult(Error error)
        : Expected<T, WordPressFailure>(WordPressFailure(std::move(error)))
    { }

    const WordPressFailure& failure() const
    {
        return this->failureValue();
    }
    /// The failure when it is one of WordPressError's.
    std::optional<WordPressError> wordPressError() const
    {
        return this->template failureAs<WordPressError>();
    }
    /// What the user reads of the failure; empty on success.
    QString errorDescription() const
    {
        return this->ok() ? QString() : localizedDescription(failure());
    }
};
