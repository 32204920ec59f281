#pragma once

#include "model/Language.h"

#include <QString>

#include <array>
#include <optional>

// The sort of a database entry (Credential::dbTypeRaw): a database, or a login to databases. The labels are
// plural: they also title the sidebar groups.
enum class DBEntryType : qint64 {
    base = 0,
    identifiant = 1,
};

namespace dbEntryType
{
inline constexpr std::array<DBEntryType, 2> allCases{DBEntryType::base, DBEntryType::identifiant};

/// The case of a raw value 0 or 1; nothing for any other value.
std::optional<DBEntryType> fromRaw(qint64 raw);
LString label(DBEntryType type);
QString symbol(DBEntryType type);
} // namespace dbEntryType
