/*
 * Turns a stored site status into its case and into the four-language text shown for it. fromRaw
 * hands the raw value to caseOfRaw over allCases, and label picks the text by case.
 */
#include "model/sites/SiteStatus.h"

#include "model/RawValue.h"

namespace siteStatus
{
std::optional<SiteStatus> fromRaw(qint64 raw)
{
    return caseOfRaw(allCases, raw);
}

LString label(SiteStatus status)
{
    switch (status) {
    case SiteStatus::ok:
        return {QStringLiteral("En ligne"),
                QStringLiteral("Online"),
                QStringLiteral("En línea"),
                QStringLiteral("Online")};
    case SiteStatus::warn:
        return {QStringLiteral("À surveiller"),
                QStringLiteral("Needs attention"),
                QStringLiteral("Vigilar"),
                QStringLiteral("Beobachten")};
    case SiteStatus::down:
        return {QStringLiteral("Hors ligne"),
                QStringLiteral("Down"),
                QStringLiteral("Caído"),
                QStringLiteral("Offline")};
    // unknown breaks out so it shares the final text with any value that matches no case, such as
    // a status cast from an out-of-range raw number.
    case SiteStatus::unknown:
        break;
    }
    return {QStringLiteral("Pas encore vérifié"),
            QStringLiteral("Not checked yet"),
            QStringLiteral("Sin comprobar"),
            QStringLiteral("Noch nicht geprüft")};
}
} // namespace siteStatus
