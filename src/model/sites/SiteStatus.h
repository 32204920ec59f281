#pragma once

#include "model/Language.h"

#include <QtGlobal>

#include <array>
#include <optional>

// The state of a site derived at its last check, stored as its raw value (Site::lastStatusRaw).
enum class SiteStatus : qint64 {
    unknown = 0,
    ok = 1,
    warn = 2,
    down = 3,
};

namespace siteStatus
{
inline constexpr std::array<SiteStatus, 4> allCases{SiteStatus::unknown,
                                                    SiteStatus::ok,
                                                    SiteStatus::warn,
                                                    SiteStatus::down};

/// The case of a raw value 0 to 3; nothing for any other value, negative ones included.
std::optional<SiteStatus> fromRaw(qint64 raw);

/// "Pas encore vérifié", "En ligne", "À surveiller", "Hors ligne" and their translations.
LString label(SiteStatus status);
} // namespace siteStatus
