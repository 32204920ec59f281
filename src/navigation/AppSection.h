#pragma once

#include "model/Language.h"

#include <QString>

#include <array>
#include <optional>

// The six top-level sections of the app. The sidebar lists the first five; settings is reached from the
// sidebar's footer.
enum class AppSection {
    dashboard,
    sites,
    apps,
    vault,
    analytics,
    settings,
};

namespace appsection
{
/// Every section in declaration order (the sidebar's order).
inline constexpr std::array<AppSection, 6> allCases{AppSection::dashboard,
                                                    AppSection::sites,
                                                    AppSection::apps,
                                                    AppSection::vault,
                                                    AppSection::analytics,
                                                    AppSection::settings};

/// "dashboard", "sites", "apps", "vault", "analytics", "settings": also the section's identity.
QString rawValue(AppSection section);

/// Exactly one of the six raw values, case-sensitive; nothing for any other text.
std::optional<AppSection> fromRaw(const QString& raw);

/// The section's title in `language`.
QString title(AppSection section, Language language);

/// The title in the interface language, read now.
QString title(AppSection section);
} // namespace appsection
