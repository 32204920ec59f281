#pragma once

#include <QString>

// What the About section says of this build: its version and its maker. The values are fixed when the app is
// built (CMake's project version and the VARNETHOLM_BUILD_NUMBER, VARNETHOLM_MAKER_DOMAIN and
// VARNETHOLM_MAKER_URL cache entries).
namespace apropos
{
/// `courte` + " (" + `build` + ")", "1.0" standing for an empty short version and "1" for an empty build.
QString appVersion(const QString& courte, const QString& build);
/// The version of this build.
QString appVersion();
/// The maker's web domain, the title of the link.
QString domaineEditeur();
/// The https address the link opens.
QString adresseEditeur();
} // namespace apropos
