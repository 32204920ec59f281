/*
 * Builds the three kinds of shop error and turns each into the text the user reads, borrowing the
 * WordPress wording for the two login cases.
 */
#include "wordpress/woocommerce/WooError.h"

#include "model/AppSettings.h"
#include "platform/text/Characters.h"
#include "wordpress/WordPressError.h"

WooError WooError::http(int status, QString text)
{
    return WooError{Case::http, status, std::move(text)};
}

WooError WooError::missingCredentials()
{
    return WooError{Case::missingCredentials, 0, QString()};
}

WooError WooError::insecureOrigin()
{
    return WooError{Case::insecureOrigin, 0, QString()};
}

QString WooError::localizedDescription(Language language) const
{
    switch (cas) {
    case Case::http:
        // Status and text are shown in every language; status 0 with no text reads "WooCommerce
        // HTTP 0 — ".
        return QStringLiteral("WooCommerce HTTP ") + QString::number(status) + QStringLiteral(" — ")
               + characters::prefix(text, 200);
    case Case::missingCredentials:
        // The same WordPress login, so the same words.
        return WordPressError::missingCredentials().localizedDescription(language);
    case Case::insecureOrigin:
        return WordPressError::insecureOrigin().localizedDescription(language);
    }
    return QString();
}

QString WooError::localizedDescription() const
{
    // The language is read at each call, so an error reads in whatever language is set when it is
    // shown.
    return localizedDescription(AppSettings::shared().language());
}
