#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QString>

#include <array>
#include <optional>

// The kind of a vault entry (Credential::kindRaw). The raw value is not the listing position: `other` is
// listed last and stores 4.
enum class CredentialKind : qint64 {
    siteAccess = 0,
    google = 1,
    email = 2,
    database = 3,
    affiliation = 5,
    ai = 6,
    social = 7,
    maquette = 8,
    other = 4,
};

namespace credentialKind
{
/// The listing order of pickers, sidebar rows and vault sections.
inline constexpr std::array<CredentialKind, 9> allCases{CredentialKind::siteAccess,
                                                        CredentialKind::google,
                                                        CredentialKind::email,
                                                        CredentialKind::database,
                                                        CredentialKind::affiliation,
                                                        CredentialKind::ai,
                                                        CredentialKind::social,
                                                        CredentialKind::maquette,
                                                        CredentialKind::other};

/// The case of a raw value 0 to 8; nothing for any other value.
std::optional<CredentialKind> fromRaw(qint64 raw);
LString label(CredentialKind kind);
/// A symbol name.
QString symbol(CredentialKind kind);
ThemeColor tint(CredentialKind kind);
} // namespace credentialKind
