#include "model/Language.h"

#include "model/AppSettings.h"

#include <QRegularExpression>

#include <memory>
#include <unicode/udat.h>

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
    const qsizetype cut = entry.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) {
        entry.truncate(cut);
    }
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
    return preferredLanguages(QProcessEnvironment::systemEnvironment());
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

const QString& LString::in(Language language) const
{
    switch (language) {
    case Language::en:
        return en;
    case Language::es:
        return es;
    case Language::de:
        return de;
    case Language::fr:
        break;
    }
    return fr;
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
    // %d: the decimal count, with a minus sign when negative, whatever the locale.
    return QString(format.in(language)).replace(QLatin1String("%d"), QString::number(count));
}

QString trSites(qint64 count)
{
    return trSites(count, AppSettings::shared().language());
}

namespace
{
struct DateFormatCloser
{
    void operator()(UDateFormat* format) const
    {
        udat_close(format);
    }
};

// A new ICU formatter per call, in the language's locale and ICU's default (the system's) time zone:
// QLocale has no medium style, and the texts must be the platform's own for each language.
QString icuFormat(const QDateTime& date, Language language, UDateFormatStyle timeStyle)
{
    if (!date.isValid()) {
        return QString();
    }
    const QByteArray locale = language::rawValue(language).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateFormat, DateFormatCloser> format(
        udat_open(timeStyle, UDAT_MEDIUM, locale.constData(), nullptr, -1, nullptr, -1, &status));
    if (U_FAILURE(status) || !format) {
        return QString();
    }
    const auto moment = static_cast<UDate>(date.toMSecsSinceEpoch());
    QString text(64, Qt::Uninitialized);
    int32_t length = udat_format(format.get(),
                                 moment,
                                 reinterpret_cast<UChar*>(text.data()),
                                 int32_t(text.size()),
                                 nullptr,
                                 &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        text.resize(length);
        length = udat_format(format.get(),
                             moment,
                             reinterpret_cast<UChar*>(text.data()),
                             int32_t(text.size()),
                             nullptr,
                             &status);
    }
    if (U_FAILURE(status)) {
        return QString();
    }
    text.resize(length);
    return text;
}
} // namespace

QString vrnFormatted(const QDateTime& date, Language language)
{
    return icuFormat(date, language, UDAT_SHORT);
}

QString vrnFormatted(const QDateTime& date)
{
    return vrnFormatted(date, AppSettings::shared().language());
}

QString vrnDateSeule(const QDateTime& date, Language language)
{
    return icuFormat(date, language, UDAT_NONE);
}

QString vrnDateSeule(const QDateTime& date)
{
    return vrnDateSeule(date, AppSettings::shared().language());
}
