/*
 * Helpers for the AppareilSuivi enumeration. fromRaw turns a stored integer back into a case.
 * titre gives each case a label in four languages, either in a language given by the caller or in
 * the language currently set in the app settings.
 */
#include "dev/AppareilSuivi.h"

#include "model/AppSettings.h"
#include "model/RawValue.h"

namespace appareilSuivi
{
std::optional<AppareilSuivi> fromRaw(qint64 raw)
{
    // The optional result lets a caller handle a raw value that matches no case.
    return caseOfRaw(allCases, raw);
}

QString titre(AppareilSuivi appareil, Language language)
{
    // The switch has no default. ordinateur breaks out to the computer title below, which is also
    // returned for any value outside the listed cases.
    switch (appareil) {
    case AppareilSuivi::telephone:
        return pick(language,
                    QStringLiteral("iPhone portrait"),
                    QStringLiteral("iPhone portrait"),
                    QStringLiteral("iPhone en vertical"),
                    QStringLiteral("iPhone hochkant"));
    case AppareilSuivi::telephonePaysage:
        return pick(language,
                    QStringLiteral("iPhone paysage"),
                    QStringLiteral("iPhone landscape"),
                    QStringLiteral("iPhone en horizontal"),
                    QStringLiteral("iPhone quer"));
    case AppareilSuivi::tablettePortrait:
        return pick(language,
                    QStringLiteral("iPad portrait"),
                    QStringLiteral("iPad portrait"),
                    QStringLiteral("iPad en vertical"),
                    QStringLiteral("iPad hochkant"));
    case AppareilSuivi::tablette:
        return pick(language,
                    QStringLiteral("iPad paysage"),
                    QStringLiteral("iPad landscape"),
                    QStringLiteral("iPad en horizontal"),
                    QStringLiteral("iPad quer"));
    case AppareilSuivi::ordinateur:
        break;
    }
    return pick(language,
                QStringLiteral("Ordinateur"),
                QStringLiteral("Computer"),
                QStringLiteral("Ordenador"),
                QStringLiteral("Computer"));
}

QString titre(AppareilSuivi appareil)
{
    // The settings are read on every call, so the title follows a change of language.
    return titre(appareil, AppSettings::shared().language());
}
} // namespace appareilSuivi
