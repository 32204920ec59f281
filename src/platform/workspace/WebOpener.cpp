#include "platform/workspace/WebOpener.h"

#include "platform/text/Text.h"
#include "platform/text/web/Url.h"
#include "platform/workspace/WorkspaceLog.h"

#include <QDesktopServices>

namespace workspace
{
namespace
{
WebHandler& handler()
{
    static WebHandler current;
    return current;
}

std::optional<Url> webAddress(const QString& address)
{
    std::optional<Url> url = Url::parse(address);
    if (!url) {
        return std::nullopt;
    }
    const QString scheme = text::lowercased(url->scheme().value_or(QString()));
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url->host().value_or(QString()).isEmpty()) {
        return std::nullopt;
    }
    return url;
}
} // namespace

bool isWebAddress(const QString& address)
{
    return webAddress(address).has_value();
}

std::optional<QString> linkTarget(const QString& address)
{
    if (isWebAddress(address)) {
        return address;
    }
    // "://" names a scheme, another one than http or https or a damaged one: nothing is guessed for it.
    if (address.contains(QLatin1String("://"))) {
        return std::nullopt;
    }
    const QString secure = QStringLiteral("https://") + address;
    const std::optional<Url> url = webAddress(secure);
    if (!url || url->user()) {
        return std::nullopt; // "mailto:a@b.example" would read as a user of the host b.example
    }
    return secure;
}

bool openWebAddress(const QString& address)
{
    const std::optional<Url> url = webAddress(address);
    if (!url) {
        qCInfo(lcWorkspace).noquote() << QStringLiteral("Not a web address, left unopened: %1").arg(address);
        return false;
    }
    const QUrl target = url->toQUrl();
    if (!target.isValid()) {
        return false;
    }
    if (handler()) {
        handler()(target);
        return true;
    }
    return QDesktopServices::openUrl(target); // false when the desktop has no browser to start
}

WebHandler setWebHandler(WebHandler replacement)
{
    WebHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}
} // namespace workspace
