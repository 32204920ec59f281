#pragma once

#include "model/Language.h"
#include "platform/text/web/Url.h"

#include <QString>

#include <array>
#include <optional>

// The sort of a Google key (Credential::googleTypeRaw). `recaptcha` is listed before `other` but stores 6.
enum class GoogleKeyType : qint64 {
    oauth = 0,
    apiKey = 1,
    siteVerification = 2,
    serviceAccount = 3,
    analytics = 4,
    recaptcha = 6,
    other = 5,
};

namespace googleKeyType
{
inline constexpr std::array<GoogleKeyType, 7> allCases{GoogleKeyType::oauth,
                                                       GoogleKeyType::apiKey,
                                                       GoogleKeyType::siteVerification,
                                                       GoogleKeyType::serviceAccount,
                                                       GoogleKeyType::analytics,
                                                       GoogleKeyType::recaptcha,
                                                       GoogleKeyType::other};

/// The case of a raw value 0 to 6; nothing for any other value.
std::optional<GoogleKeyType> fromRaw(qint64 raw);
LString label(GoogleKeyType type);
QString symbol(GoogleKeyType type);

/// The console page where such a key is managed. For the cloud console pages (oauth, apiKey,
/// serviceAccount, other) the project, trimmed of white space and line breaks, is appended unchanged as
/// "?project=..." when something is left; the other pages ignore it. Nothing when the address does not parse
/// (a project with a space, for instance).
std::optional<Url> consoleURL(GoogleKeyType type, const QString& projet);

/// The sort a key's name suggests: the first of "oauth", "client" (oauth), "vérif", "verif", "search
/// console" (siteVerification), "service" (serviceAccount), "analytic" (analytics), "captcha", "antispam"
/// (recaptcha), "api" (apiKey) that the lower-cased text contains; `other` when none.
GoogleKeyType deviner(const QString& text);
} // namespace googleKeyType
