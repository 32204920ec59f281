#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <array>
#include <optional>

// The role of an account on a site (Credential::accessRoleRaw).
enum class AccessRole : qint64 {
    admin = 0,
    editor = 1,
    author = 2,
    subscriber = 3,
    owner = 4,
    other = 5,
    moderator = 6,
};

namespace accessRole
{
inline constexpr std::array<AccessRole, 7> allCases{AccessRole::admin,
                                                    AccessRole::editor,
                                                    AccessRole::author,
                                                    AccessRole::subscriber,
                                                    AccessRole::owner,
                                                    AccessRole::other,
                                                    AccessRole::moderator};

/// The case of a raw value 0 to 6; nothing for any other value.
std::optional<AccessRole> fromRaw(qint64 raw);
LString label(AccessRole role);
ThemeColor tint(AccessRole role);
} // namespace accessRole
