/*
 * Gives the two database entry sorts their plural texts and symbol names, and reads a raw value
 * back through caseOfRaw.
 */
#include "model/vault/DBEntryType.h"

#include "model/RawValue.h"

namespace dbEntryType
{
std::optional<DBEntryType> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

LString label(DBEntryType type)
{
    // Tested by equality, so every value other than identifiant, including one cast from an
    // unknown raw number, gets the database texts.
    if (type == DBEntryType::identifiant) {
        return {QStringLiteral("Identifiants"),
                QStringLiteral("Logins"),
                QStringLiteral("Identificadores"),
                QStringLiteral("Zugangskonten")};
    }
    return {QStringLiteral("Bases de données"),
            QStringLiteral("Databases"),
            QStringLiteral("Bases de datos"),
            QStringLiteral("Datenbanken")};
}

QString symbol(DBEntryType type)
{
    return type == DBEntryType::identifiant ? QStringLiteral("person.badge.key.fill")
                                            : QStringLiteral("cylinder.split.1x2.fill");
}
} // namespace dbEntryType
