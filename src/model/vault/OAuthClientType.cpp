/*
 * Converts the stored integer of an OAuth client's application type to its enum case, and gives
 * each case a label in four languages.
 */
#include "model/vault/OAuthClientType.h"

#include "model/RawValue.h"

namespace oauthClientType
{
// Looks raw up among allCases through caseOfRaw, so 3 gives android while 6 or -1 give nothing.
std::optional<OAuthClientType> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

// Each label lists its text in French, English, Spanish and German order; the platform names are
// the same in all four.
LString label(OAuthClientType type)
{
    switch (type) {
    case OAuthClientType::unspecified:
        return {QStringLiteral("Non précisé"),
                QStringLiteral("Unspecified"),
                QStringLiteral("Sin especificar"),
                QStringLiteral("Nicht angegeben")};
    case OAuthClientType::web:
        return {QStringLiteral("Application Web"),
                QStringLiteral("Web application"),
                QStringLiteral("Aplicación web"),
                QStringLiteral("Webanwendung")};
    case OAuthClientType::ios:
        return {QStringLiteral("iOS"), QStringLiteral("iOS"), QStringLiteral("iOS"), QStringLiteral("iOS")};
    case OAuthClientType::android:
        return {QStringLiteral("Android"),
                QStringLiteral("Android"),
                QStringLiteral("Android"),
                QStringLiteral("Android")};
    case OAuthClientType::desktop:
        return {QStringLiteral("Ordinateur de bureau"),
                QStringLiteral("Desktop"),
                QStringLiteral("Ordenador de escritorio"),
                QStringLiteral("Desktop")};
    // other breaks out to the label after the switch, which also serves any value outside the six
    // cases.
    case OAuthClientType::other:
        break;
    }
    return {QStringLiteral("Autre"), QStringLiteral("Other"), QStringLiteral("Otro"), QStringLiteral("Sonstiges")};
}
} // namespace oauthClientType
