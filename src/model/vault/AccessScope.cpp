/*
 * Sorts scope text by exact comparison alone, so " *" or a lone space still becomes a domain
 * scope.
 */
#include "model/vault/AccessScope.h"

AccessScope AccessScope::from(const QString& text)
{
    if (text.isEmpty()) {
        return {Kind::none, QString()};
    }
    if (text == QLatin1String("*")) {
        return {Kind::all, QString()};
    }
    return {Kind::domain, text};
}
