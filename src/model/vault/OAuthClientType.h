#pragma once

#include "model/Language.h"

#include <array>
#include <optional>

// The application type of a Google OAuth client (Credential::oauthTypeRaw).
enum class OAuthClientType : qint64 {
    unspecified = 0,
    web = 1,
    ios = 2,
    android = 3,
    desktop = 4,
    other = 5,
};

namespace oauthClientType
{
inline constexpr std::array<OAuthClientType, 6> allCases{OAuthClientType::unspecified,
                                                         OAuthClientType::web,
                                                         OAuthClientType::ios,
                                                         OAuthClientType::android,
                                                         OAuthClientType::desktop,
                                                         OAuthClientType::other};

/// The case of a raw value 0 to 5; nothing for any other value.
std::optional<OAuthClientType> fromRaw(qint64 raw);
LString label(OAuthClientType type);
} // namespace oauthClientType
