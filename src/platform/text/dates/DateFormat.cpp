/*
 * Wraps an ICU UDateFormat that a unique_ptr owns through Closer, which calls udat_close. fixed()
 * opens a pattern in the en_US_POSIX locale and sets the two-digit-year start. pattern() opens a
 * pattern in a locale that is named, and styled() builds the format from date and time styles.
 * Each factory turns the QTimeZone into a name ICU accepts through zoneName(). When udat_open
 * fails, the object holds null; format() then gives an empty text and parse() gives nothing. The
 * constructor makes every format non-lenient.
 */
#include "platform/text/dates/DateFormat.h"

#include <cstdlib>
#include <unicode/udat.h>

namespace
{
// The design's platform starts two-digit years on 31 December 1949 (UTC).
constexpr UDate twoDigitYearStart = -631238400000.0;

UDateFormat* handle(void* format)
{
    return static_cast<UDateFormat*>(format);
}

const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

int32_t length(const QString& text)
{
    return static_cast<int32_t>(text.size());
}

UDateFormatStyle icuStyle(DateFormat::Style style)
{
    switch (style) {
    case DateFormat::Style::none:
        return UDAT_NONE;
    case DateFormat::Style::short_:
        return UDAT_SHORT;
    case DateFormat::Style::medium:
        return UDAT_MEDIUM;
    case DateFormat::Style::long_:
        return UDAT_LONG;
    case DateFormat::Style::full:
        return UDAT_FULL;
    }
    // Reached only for a value outside the enumerators.
    return UDAT_NONE;
}

// ICU knows the IANA names QTimeZone uses, but not Qt's names of fixed offsets ("UTC+02:00"): those become
// ICU's custom form ("GMT+02:00").
QString zoneName(const QTimeZone& zone)
{
    if (!zone.isValid()) {
        return QStringLiteral("UTC");
    }
    const QString id = QString::fromLatin1(zone.id());
    // The offset is read at the current instant, which is constant for a fixed-offset zone. For
    // example, -5400 seconds gives 90 minutes and the name "GMT-01:30".
    if (id.startsWith(QLatin1String("UTC+")) || id.startsWith(QLatin1String("UTC-"))) {
        const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
        const int minutes = std::abs(offset) / 60;
        return QStringLiteral("GMT%1%2:%3")
            .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return id;
}
} // namespace

void DateFormat::Closer::operator()(void* format) const
{
    udat_close(static_cast<UDateFormat*>(format));
}

DateFormat::DateFormat(void* format)
    : m_format(format)
{
    if (m_format) {
        // Turning leniency off makes parse() reject text that does not match the pattern strictly.
        udat_setLenient(handle(m_format.get()), false);
    }
}

DateFormat::DateFormat(DateFormat&&) noexcept = default;
DateFormat& DateFormat::operator=(DateFormat&&) noexcept = default;
DateFormat::~DateFormat() = default;

DateFormat DateFormat::fixed(const QString& pattern, const QTimeZone& zone)
{
    const QString zoneId = zoneName(zone);
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_PATTERN,
                                    UDAT_PATTERN,
                                    "en_US_POSIX",
                                    utf16(zoneId),
                                    length(zoneId),
                                    utf16(pattern),
                                    length(pattern),
                                    &status);
    if (U_FAILURE(status)) {
        return DateFormat(nullptr);
    }
    // Only fixed() sets this start; pattern() and styled() keep ICU's default window.
    udat_set2DigitYearStart(format, twoDigitYearStart, &status);
    return DateFormat(format);
}

DateFormat DateFormat::pattern(const QString& pattern, const QString& localeName, const QTimeZone& zone)
{
    const QString zoneId = zoneName(zone);
    const QByteArray locale = localeName.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_PATTERN,
                                    UDAT_PATTERN,
                                    locale.constData(),
                                    utf16(zoneId),
                                    length(zoneId),
                                    utf16(pattern),
                                    length(pattern),
                                    &status);
    if (U_FAILURE(status)) {
        return DateFormat(nullptr);
    }
    return DateFormat(format);
}

DateFormat DateFormat::styled(Style date, Style time, const QString& localeName, const QTimeZone& zone)
{
    const QString zoneId = zoneName(zone);
    const QByteArray locale = localeName.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    // udat_open takes the time style first and the date style second. The null pattern with length
    // -1 makes ICU derive the pattern from the styles.
    UDateFormat* format = udat_open(icuStyle(time),
                                    icuStyle(date),
                                    locale.constData(),
                                    utf16(zoneId),
                                    length(zoneId),
                                    nullptr,
                                    -1,
                                    &status);
    if (U_FAILURE(status)) {
        return DateFormat(nullptr);
    }
    return DateFormat(format);
}

QString DateFormat::format(const QDateTime& date) const
{
    if (!m_format || !date.isValid()) {
        return {};
    }
    // UDate counts milliseconds since the epoch as a double, so the instant is passed without
    // regard to the QDateTime's own zone.
    const auto when = static_cast<UDate>(date.toMSecsSinceEpoch());
    UErrorCode status = U_ZERO_ERROR;
    // A first call with no buffer returns the length needed and reports U_BUFFER_OVERFLOW_ERROR.
    // Any other failure ends the call with an empty text.
    const int32_t needed = udat_format(handle(m_format.get()), when, nullptr, 0, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return {};
    }
    // The buffer holds exactly `needed` units and no terminator; ICU reports that only as a
    // warning, which U_FAILURE does not count.
    QString text(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    udat_format(handle(m_format.get()), when, reinterpret_cast<UChar*>(text.data()), needed, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    return text;
}

std::optional<QDateTime> DateFormat::parse(const QString& text) const
{
    if (!m_format || text.isEmpty()) {
        return std::nullopt;
    }
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = udat_parse(handle(m_format.get()), utf16(text), length(text), &position, &status);
    // `position` must reach the end of the text, so text with anything after the date is refused.
    if (U_FAILURE(status) || position != length(text)) {
        return std::nullopt;
    }
    // The parsed instant is returned in UTC, whatever zone the format read it in.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when), QTimeZone::utc());
}
