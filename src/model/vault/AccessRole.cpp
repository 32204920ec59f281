/*
 * Gives each account role its four-language text and a theme colour, and reads a stored raw value
 * back as a role through caseOfRaw over allCases. The switches follow the case names, not the raw
 * values, so moderator, stored as 6, can be written after owner.
 */
#include "model/vault/AccessRole.h"

#include "model/RawValue.h"
#include "platform/ui/theme/Theme.h"

namespace accessRole
{
std::optional<AccessRole> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

LString label(AccessRole role)
{
    switch (role) {
    case AccessRole::admin:
        return {QStringLiteral("Administrateur"),
                QStringLiteral("Administrator"),
                QStringLiteral("Administrador"),
                QStringLiteral("Administrator")};
    case AccessRole::editor:
        return {QStringLiteral("Éditeur"),
                QStringLiteral("Editor"),
                QStringLiteral("Editor"),
                QStringLiteral("Redakteur")};
    case AccessRole::author:
        return {QStringLiteral("Auteur"), QStringLiteral("Author"), QStringLiteral("Autor"), QStringLiteral("Autor")};
    case AccessRole::subscriber:
        return {QStringLiteral("Abonné"),
                QStringLiteral("Subscriber"),
                QStringLiteral("Suscriptor"),
                QStringLiteral("Abonnent")};
    case AccessRole::owner:
        return {QStringLiteral("Propriétaire"),
                QStringLiteral("Owner"),
                QStringLiteral("Propietario"),
                QStringLiteral("Eigentümer")};
    case AccessRole::moderator:
        return {QStringLiteral("Modérateur"),
                QStringLiteral("Moderator"),
                QStringLiteral("Moderador"),
                QStringLiteral("Moderator")};
    case AccessRole::other:
        break;
    }
    // Reached for `other` and for any value that matches no case.
    return {QStringLiteral("Autre"), QStringLiteral("Other"), QStringLiteral("Otro"), QStringLiteral("Sonstiges")};
}

// Subscriber and other have no colour of their own and fall through to the secondary text colour,
// as does any value outside the cases.
ThemeColor tint(AccessRole role)
{
    switch (role) {
    case AccessRole::admin:
        return Theme::down();
    case AccessRole::editor:
        return Theme::sky();
    case AccessRole::author:
        return Theme::horizon();
    case AccessRole::owner:
        return Theme::amber();
    case AccessRole::moderator:
        // Unlike the named theme colours, moderator's colour is built here from two hex texts
        // passed to Theme::dyn.
        return Theme::dyn(QStringLiteral("b79cff"), QStringLiteral("6d3fd6"));
    case AccessRole::subscriber:
    case AccessRole::other:
        break;
    }
    return Theme::secondaryText();
}
} // namespace accessRole
