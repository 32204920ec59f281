#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

// Dates as text through ICU, which the design's date formatters are built on: fixed patterns read and written
// with the "en_US_POSIX" locale (protocol dates, folder stamps), and the date and time styles of a language
// for the interface (QLocale has no "medium" style). Not thread-safe: use one instance from one thread.
class DateFormat
{
public:
    enum class Style {
        none,
        short_,
        medium,
        long_,
        full,
    };

    /// A fixed pattern in ICU's date field symbols ("yyyy-MM-dd'T'HH:mm:ss", "EEE, d MMM yyyy HH:mm:ss Z"),
    /// with the locale "en_US_POSIX" (English month and day names, ASCII digits) and the time zone `zone`.
    /// Two-digit years read from 31 December 1949 on: "50" is 1950, "49" is 2049.
    static DateFormat fixed(const QString& pattern, const QTimeZone& zone);

    /// A fixed pattern with the month and day names of a locale ("fr_FR": "d MMMM yyyy" gives "7 mars 2025"),
    /// in `zone`.
    static DateFormat pattern(const QString& pattern, const QString& localeName, const QTimeZone& zone);

    /// The date style and time style of a locale ("fr", "en", "es", "de", "en_US"...) in `zone`; Style::none
    /// leaves that half out. Example: medium date and short time in "fr" give "7 mars 2025, 09:15".
    static DateFormat styled(Style date, Style time, const QString& localeName, const QTimeZone& zone);

    DateFormat(DateFormat&&) noexcept;
    DateFormat& operator=(DateFormat&&) noexcept;
    ~DateFormat();

    /// The date as text; empty for an invalid date or a format ICU could not build.
    QString format(const QDateTime& date) const;

    /// Reads a date that the whole text spells in the format, strictly (not leniently); nothing when any
    /// character is left over, a field is out of range ("2025-02-30") or the text does not match. As on the
    /// design's platform, ICU skips white space before a field and does not check the day name against the
    /// date. The result is in UTC.
    std::optional<QDateTime> parse(const QString& text) const;

private:
    struct Closer
    {
        void operator()(void* format) const;
    };
    explicit DateFormat(void* format);

    // ICU's UDateFormat*, kept opaque so that this header does not pull in ICU.
    std::unique_ptr<void, Closer> m_format;
};
