#include "writing/Illustration.h"

#include "model/Keychain.h"
#include "platform/text/Text.h"

namespace Illustration
{
QString apiKeyAccount()
{
    return QStringLiteral("deepinfra.apikey");
}

void setApiKey(const QString& key)
{
    const QString trimmed = text::trimmingWhiteSpaceAndLineBreaks(key);
    if (trimmed.isEmpty()) {
        (void)Keychain::delete_(apiKeyAccount());
    } else {
        (void)Keychain::save(apiKeyAccount(), trimmed.toUtf8());
    }
}
} // namespace Illustration
