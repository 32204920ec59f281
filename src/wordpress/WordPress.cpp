#include "wordpress/WordPress.h"

#include "model/Keychain.h"
#include "model/Site.h"
#include "platform/text/Text.h"

namespace WordPress
{
QString passwordAccount(const QString& host)
{
    return QStringLiteral("wp.pass.") + host;
}

void savePassword(const QString& password, const Site& site)
{
    const QString trimmed = text::trimmingWhiteSpaceAndLineBreaks(password);
    if (trimmed.isEmpty()) {
        return;
    }
    (void)Keychain::save(passwordAccount(site.host()), trimmed.toUtf8());
}
} // namespace WordPress
