#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// What the content probe counts on a site, stored as its raw value (Site::contentKindRaw).
enum class ContentKind : qint64 {
    automatic = 0, // detect from the site's technology
    wordpress = 1,
    flarum = 2,
    none = 3, // no content tracking
};

namespace contentKind
{
inline constexpr std::array<ContentKind, 4> allCases{ContentKind::automatic,
                                                     ContentKind::wordpress,
                                                     ContentKind::flarum,
                                                     ContentKind::none};

/// The case of a raw value 0 to 3; nothing for any other value.
std::optional<ContentKind> fromRaw(qint64 raw);
} // namespace contentKind
