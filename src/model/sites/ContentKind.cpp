/*
 * Maps a stored content-kind integer back to its case through caseOfRaw.
 */
#include "model/sites/ContentKind.h"

#include "model/RawValue.h"

namespace contentKind
{
std::optional<ContentKind> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}
} // namespace contentKind
