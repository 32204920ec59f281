/*
 * Supplies the About section's version text and maker link from build-time macros, with defaults
 * for those the build leaves undefined.
 */
#include "settings/APropos.h"

// This file compiles alone, with the build's values defined for it only (CMakeLists.txt).
#ifndef VARNETHOLM_BUILD_NUMBER
#define VARNETHOLM_BUILD_NUMBER ""
#endif
#ifndef VARNETHOLM_MAKER_DOMAIN
#define VARNETHOLM_MAKER_DOMAIN "morvesk.com"
#endif
#ifndef VARNETHOLM_MAKER_URL
#define VARNETHOLM_MAKER_URL "https://morvesk.com"
#endif

namespace apropos
{
QString appVersion(const QString& courte, const QString& build)
{
    // For example ("2.4", "") gives "2.4 (1)" and ("", "57") gives "1.0 (57)".
    return (courte.isEmpty() ? QStringLiteral("1.0") : courte) + QStringLiteral(" (")
           + (build.isEmpty() ? QStringLiteral("1") : build) + u')';
}

QString appVersion()
{
    // With the default empty build number this reads as "<version> (1)".
    return appVersion(QStringLiteral(VARNETHOLM_VERSION), QStringLiteral(VARNETHOLM_BUILD_NUMBER));
}

QString domaineEditeur()
{
    return QStringLiteral(VARNETHOLM_MAKER_DOMAIN);
}

QString adresseEditeur()
{
    return QStringLiteral(VARNETHOLM_MAKER_URL);
}
} // namespace apropos
