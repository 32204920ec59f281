/*
 * Gives each vault entry kind its four-language text, symbol name and colour, and reads a stored
 * raw value back as a kind through caseOfRaw over allCases. The switches are keyed by case, never
 * by raw value, so it does not matter here that `other` stores 4 between database and affiliation.
 * `other`, and any value outside the cases, falls through to each function's last return.
 */
#include "model/vault/CredentialKind.h"

#include "model/RawValue.h"
#include "platform/ui/theme/Theme.h"

namespace credentialKind
{
std::optional<CredentialKind> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

// The texts run French, English, Spanish, German; email and affiliation repeat a word where the
// languages share it.
LString label(CredentialKind kind)
{
    switch (kind) {
    case CredentialKind::siteAccess:
        return {QStringLiteral("Accès site"),
                QStringLiteral("Site access"),
                QStringLiteral("Acceso al sitio"),
                QStringLiteral("Website-Zugang")};
    case CredentialKind::google:
        return {QStringLiteral("Clés Google / API"),
                QStringLiteral("Google / API keys"),
                QStringLiteral("Claves Google / API"),
                QStringLiteral("Google-/API-Schlüssel")};
    case CredentialKind::email:
        return {QStringLiteral("E-mail"), QStringLiteral("E-mail"), QStringLiteral("Correo"), QStringLiteral("E-Mail")};
    case CredentialKind::database:
        return {QStringLiteral("Base de données"),
                QStringLiteral("Database"),
                QStringLiteral("Base de datos"),
                QStringLiteral("Datenbank")};
    case CredentialKind::affiliation:
        return {QStringLiteral("Affiliation"),
                QStringLiteral("Affiliate"),
                QStringLiteral("Afiliación"),
                QStringLiteral("Affiliate")};
    case CredentialKind::ai:
        return {QStringLiteral("Clés IA"),
                QStringLiteral("AI keys"),
                QStringLiteral("Claves IA"),
                QStringLiteral("KI-Schlüssel")};
    case CredentialKind::social:
        return {QStringLiteral("Réseaux sociaux"),
                QStringLiteral("Social networks"),
                QStringLiteral("Redes sociales"),
                QStringLiteral("Soziale Netzwerke")};
    case CredentialKind::maquette:
        return {QStringLiteral("Maquette client"),
                QStringLiteral("Client mockup"),
                QStringLiteral("Maqueta de cliente"),
                QStringLiteral("Kunden-Entwurf")};
    case CredentialKind::other:
        break;
    }
    // This is also the text for a kind cast from a raw number with no case, which
    // Credential::kind() already turns into other.
    return {QStringLiteral("Autre"), QStringLiteral("Other"), QStringLiteral("Otro"), QStringLiteral("Sonstiges")};
}

// The names are returned as plain text, and nothing here checks that a symbol of that name exists.
QString symbol(CredentialKind kind)
{
    switch (kind) {
    case CredentialKind::siteAccess:
        return QStringLiteral("person.badge.key.fill");
    case CredentialKind::google:
        return QStringLiteral("key.fill");
    case CredentialKind::email:
        return QStringLiteral("envelope.fill");
    case CredentialKind::database:
        return QStringLiteral("cylinder.split.1x2.fill");
    case CredentialKind::affiliation:
        return QStringLiteral("percent");
    case CredentialKind::ai:
        return QStringLiteral("brain.head.profile");
    case CredentialKind::social:
        return QStringLiteral("bubble.left.and.bubble.right.fill");
    case CredentialKind::maquette:
        return QStringLiteral("paintpalette.fill");
    case CredentialKind::other:
        break;
    }
    return QStringLiteral("lock.fill");
}

// The first four kinds take named theme colours. The later ones are fixed hex texts passed to
// ThemeColor::fixed, one value each, where AccessRole's moderator passes two to Theme::dyn.
ThemeColor tint(CredentialKind kind)
{
    switch (kind) {
    case CredentialKind::siteAccess:
        return Theme::sky();
    case CredentialKind::google:
        return Theme::amber();
    case CredentialKind::email:
        return Theme::ok();
    case CredentialKind::database:
        return Theme::horizon();
    case CredentialKind::affiliation:
        return ThemeColor::fixed(QStringLiteral("e37bd4"));
    case CredentialKind::ai:
        return ThemeColor::fixed(QStringLiteral("7c5cff"));
    case CredentialKind::social:
        return ThemeColor::fixed(QStringLiteral("3fb1a8"));
    case CredentialKind::maquette:
        return ThemeColor::fixed(QStringLiteral("ff8a5c"));
    case CredentialKind::other:
        break;
    }
    // Other shares the secondary text colour with AccessRole's subscriber and other roles.
    return Theme::secondaryText();
}
} // namespace credentialKind
