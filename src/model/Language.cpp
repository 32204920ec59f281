#include "model/Language.h"

#include "model/AppSettings.h"
#include "platform/text/Numbers.h"
#include "platform/text/dates/DateFormat.h"

#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace language
{
QString rawValue(Language language)
{
    switch (language) {
    case Language::en:
        return QStringLiteral("en");
    case Language::es:
        return QStringLiteral("es");
    case Language::de:
        return QStringLiteral("de");
    case Language::fr:
        break;
    }
    return QStringLiteral("fr");
}

std::optional<Language> fromRaw(const QString& raw)
{
    for (Language candidate : allCases) {
        if (raw == rawValue(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

namespace
{
// "de_CH.UTF-8@euro" -> "de-CH"; nothing for the C locale, which names no language.
std::optional<QString> languageTag(QString entry)
{
    // The interface language is asked for at every redraw: a plain scan, no expression compiled each time.
    const auto cut = std::find_if(entry.cbegin(), entry.cend(), [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char('@');
    });
    entry.truncate(cut - entry.cbegin());
    if (entry.isEmpty() || entry == QLatin1String("C") || entry == QLatin1String("POSIX")) {
        return std::nullopt;
    }
    entry.replace(QLatin1Char('_'), QLatin1Char('-'));
    return entry;
}
} // namespace

QStringList preferredLanguages(const QProcessEnvironment& environment)
{
    QStringList entries;
    const QString list = environment.value(QStringLiteral("LANGUAGE"));
    if (!list.isEmpty()) {
        entries = list.split(QLatin1Char(':'));
    } else {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const QString value = environment.value(QString::fromLatin1(variable));
            if (!value.isEmpty()) {
                entries.append(value);
                break;
            }
        }
    }
    QStringList tags;
    for (const QString& entry : std::as_const(entries)) {
        if (const auto tag = languageTag(entry)) {
            tags.append(*tag);
        }
    }
    return tags;
}

QStringList preferredLanguages()
{
    // The four variables read above, and not a copy of the whole environment: the interface language is
    // asked for at every redraw.
    QProcessEnvironment lues;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (qEnvironmentVariableIsSet(variable)) {
            lues.insert(QString::fromLatin1(variable), qEnvironmentVariable(variable));
        }
    }
    return preferredLanguages(lues);
}

Language system(const QStringList& preferred)
{
    if (preferred.isEmpty()) {
        return Language::en;
    }
    return fromRaw(preferred.first().left(2).toLower()).value_or(Language::en);
}

Language system()
{
    return system(preferredLanguages());
}

Language fromChoice(const QString& choice, const QStringList& preferred)
{
    if (choice == QLatin1String("auto")) {
        return system(preferred);
    }
    return fromRaw(choice).value_or(system(preferred));
}
} // namespace language

QString LString::in(Language language) const
{
    return pick(language, fr, en, es, de);
}

QString trSites(qint64 count, Language language)
{
    const bool singular = language == Language::fr ? count <= 1 : count == 1;
    const LString format = singular ? LString{QStringLiteral("%d site"),
                                              QStringLiteral("%d site"),
                                              QStringLiteral("%d sitio"),
                                              QStringLiteral("%d Website")}
                                    : LString{QStringLiteral("%d sites"),
                                              QStringLiteral("%d sites"),
                                              QStringLiteral("%d sitios"),
                                              QStringLiteral("%d Websites")};
    return numbers::format(format.in(language), count);
}

QString trSites(qint64 count)
{
    return trSites(count, AppSettings::shared().language());
}

namespace
{
// In the language's locale and the system's time zone: QLocale has no medium style, and the texts must be
// the platform's own for each language. Opening an ICU formatter costs as much as a hundred dates formatted:
// each thread keeps one per language, style and zone. The zone is read at every call, so a change of the
// system's zone is followed.
QString styledDate(const QDateTime& date, Language language, DateFormat::Style time)
{
    struct Formatter
    {
        Language language;
        DateFormat::Style time;
        QByteArray zone;
        DateFormat format;
    };
    thread_local std::vector<Formatter> formatters;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QByteArray zoneId = zone.id();
    for (const Formatter& known : formatters) {
        if (known.language == language && known.time == time && known.zone == zoneId) {
            return known.format.format(date);
        }
    }
    formatters.push_back({language,
                          time,
                          zoneId,
                          DateFormat::styled(DateFormat::Style::medium, time, language::rawValue(language), zone)});
    return formatters.back().format.format(date);
}
} // namespace

QString vrnFormatted(const QDateTime& date, Language language)
{
    return styledDate(date, language, DateFormat::Style::short_);
}

QString vrnFormatted(const QDateTime& date)
{
    return vrnFormatted(date, AppSettings::shared().language());
}

QString vrnDateSeule(const QDateTime& date, Language language)
{
    return styledDate(date, language, DateFormat::Style::none);
}

QString vrnDateSeule(const QDateTime& date)
{
    return vrnDateSeule(date, AppSettings::shared().language());
}

namespace motsCommuns
{
QString annuler(Language language)
{
    return pick(language,
                QStringLiteral("Annuler"),
                QStringLiteral("Cancel"),
                QStringLiteral("Cancelar"),
                QStringLiteral("Abbrechen"));
}

QString supprimer(Language language)
{
    return pick(language,
                QStringLiteral("Supprimer"),
                QStringLiteral("Delete"),
                QStringLiteral("Eliminar"),
                QStringLiteral("L\u00F6schen"));
}
} // namespace motsCommuns
