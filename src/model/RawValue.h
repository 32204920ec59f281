#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// Integer-coded enumerations keep their raw value in the store; a value outside the table reads as nothing
// here and as the model's fallback case in its typed view.

/// The case of `cases` whose raw value is `raw`, or nothing.
template <typename E, size_t N>
std::optional<E> caseOfRaw(const std::array<E, N>& cases, qint64 raw)
{
    for (E candidate : cases) {
        if (qint64(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}
