/*
 * Gives each Google key sort its four-language text, symbol name and console page, reads a raw
 * value back through caseOfRaw, and guesses a sort from a key's name. The switches are keyed by
 * case, so recaptcha storing 6 after other's 5 does not affect them. `other` and any value outside
 * the cases reach each function's last return.
 */
#include "model/vault/GoogleKeyType.h"

#include "model/RawValue.h"
#include "platform/text/Text.h"

namespace googleKeyType
{
std::optional<GoogleKeyType> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

LString label(GoogleKeyType type)
{
    switch (type) {
    case GoogleKeyType::oauth:
        return {QStringLiteral("OAuth (client)"),
                QStringLiteral("OAuth (client)"),
                QStringLiteral("OAuth (cliente)"),
                QStringLiteral("OAuth (Client)")};
    case GoogleKeyType::apiKey:
        return {QStringLiteral("Clé API"),
                QStringLiteral("API key"),
                QStringLiteral("Clave API"),
                QStringLiteral("API-Schlüssel")};
    case GoogleKeyType::siteVerification:
        return {QStringLiteral("Vérification de site"),
                QStringLiteral("Site verification"),
                QStringLiteral("Verificación de sitio"),
                QStringLiteral("Website-Bestätigung")};
    case GoogleKeyType::serviceAccount:
        return {QStringLiteral("Compte de service"),
                QStringLiteral("Service account"),
                QStringLiteral("Cuenta de servicio"),
                QStringLiteral("Dienstkonto")};
    case GoogleKeyType::analytics:
        return {QStringLiteral("Analytics"),
                QStringLiteral("Analytics"),
                QStringLiteral("Analytics"),
                QStringLiteral("Analytics")};
    case GoogleKeyType::recaptcha:
        return {QStringLiteral("reCAPTCHA (antispam)"),
                QStringLiteral("reCAPTCHA (anti-spam)"),
                QStringLiteral("reCAPTCHA (antispam)"),
                QStringLiteral("reCAPTCHA (Spamschutz)")};
    case GoogleKeyType::other:
        break;
    }
    return {QStringLiteral("Autre clé Google"),
            QStringLiteral("Other Google key"),
            QStringLiteral("Otra clave Google"),
            QStringLiteral("Anderer Google-Schlüssel")};
}

QString symbol(GoogleKeyType type)
{
    switch (type) {
    case GoogleKeyType::oauth:
        return QStringLiteral("person.badge.key.fill");
    case GoogleKeyType::apiKey:
        return QStringLiteral("key.horizontal.fill");
    case GoogleKeyType::siteVerification:
        return QStringLiteral("checkmark.seal.fill");
    case GoogleKeyType::serviceAccount:
        return QStringLiteral("gearshape.2.fill");
    case GoogleKeyType::analytics:
        return QStringLiteral("chart.bar.fill");
    case GoogleKeyType::recaptcha:
        return QStringLiteral("checkerboard.shield");
    case GoogleKeyType::other:
        break;
    }
    return QStringLiteral("key.fill");
}

std::optional<Url> consoleURL(GoogleKeyType type, const QString& projet)
{
    // For example, a project "  my-app \n" becomes the suffix "?project=my-app", while a project
    // of only spaces gives no suffix at all.
    const QString trimmed = text::trimmingWhiteSpaceAndLineBreaks(projet);
    // Inserted unchanged: a project the parser refuses gives no address.
    const QString suffix = trimmed.isEmpty() ? QString() : QStringLiteral("?project=") + trimmed;
    switch (type) {
    case GoogleKeyType::oauth:
    case GoogleKeyType::apiKey:
        // oauth and apiKey share one page. Only the cloud console pages, here, for service
        // accounts and for other get the suffix.
        return Url::parse(QStringLiteral("https://console.cloud.google.com/apis/credentials") + suffix);
    case GoogleKeyType::serviceAccount:
        return Url::parse(QStringLiteral("https://console.cloud.google.com/iam-admin/serviceaccounts") + suffix);
    case GoogleKeyType::siteVerification:
        // These three pages ignore the project even when one is given.
        return Url::parse(QStringLiteral("https://search.google.com/search-console"));
    case GoogleKeyType::analytics:
        return Url::parse(QStringLiteral("https://analytics.google.com/"));
    case GoogleKeyType::recaptcha:
        return Url::parse(QStringLiteral("https://www.google.com/recaptcha/admin"));
    case GoogleKeyType::other:
        break;
    }
    // Reached by other and by any value outside the cases, with the project suffix if there is
    // one.
    return Url::parse(QStringLiteral("https://console.cloud.google.com/") + suffix);
}

GoogleKeyType deviner(const QString& text)
{
    // Checked in this order, and the first hit wins, so order decides mixed names: "OAuth API
    // client" gives oauth, "Service API" gives serviceAccount, and "api" is tried last.
    // "reCAPTCHA" matches through "captcha".
    const struct
    {
        const char16_t* keyword;
        GoogleKeyType type;
    } keywords[] = {
        {u"oauth", GoogleKeyType::oauth},
        {u"client", GoogleKeyType::oauth},
        {u"vérif", GoogleKeyType::siteVerification},
        {u"verif", GoogleKeyType::siteVerification},
        {u"search console", GoogleKeyType::siteVerification},
        {u"service", GoogleKeyType::serviceAccount},
        {u"analytic", GoogleKeyType::analytics},
        {u"captcha", GoogleKeyType::recaptcha},
        {u"antispam", GoogleKeyType::recaptcha},
        {u"api", GoogleKeyType::apiKey},
    };
    // Only the text is lower-cased, since the keywords are already lower case, so "Search Console"
    // matches "search console".
    const QString lower = text::lowercased(text);
    for (const auto& [keyword, type] : keywords) {
        // This is a plain substring test: "vérif" and "verif" catch "Vérification" and
        // "verification" anywhere in the name.
        if (lower.contains(QStringView(keyword))) {
            return type;
        }
    }
    // Names that match no keyword, an empty one included, give other.
    return GoogleKeyType::other;
}
} // namespace googleKeyType
