/*
 * Formats an amount as currency with ICU's unum API: a formatter for the given locale is opened on
 * each call, its currency code is set, and the result is copied out of a fixed buffer. Every ICU
 * failure gives nullopt rather than a partial text.
 */
#include "platform/text/CurrencyFormat.h"

#include <memory>
#include <unicode/unum.h>

namespace
{
// Lets unique_ptr close the formatter on every return path.
struct CurrencyFormatCloser
{
    void operator()(UNumberFormat* format) const
    {
        unum_close(format);
    }
};
} // namespace

namespace numbers
{
std::optional<QString> currency(double amount, const QString& code, const QString& localeName)
{
    // ICU takes a currency code of exactly three letters; anything else it would read past or refuse.
    if (code.size() != 3) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormat, CurrencyFormatCloser> format(
        unum_open(UNUM_CURRENCY, nullptr, 0, localeName.toLatin1().constData(), nullptr, &status));
    if (U_FAILURE(status) || !format) {
        return std::nullopt;
    }
    unum_setTextAttribute(format.get(),
                          UNUM_CURRENCY_CODE,
                          reinterpret_cast<const UChar*>(code.utf16()),
                          static_cast<int32_t>(code.size()),
                          &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    UChar buffer[128];
    const int32_t length = unum_formatDouble(format.get(), amount, buffer, 128, nullptr, &status);
    // A result longer than the 128-unit buffer fails rather than coming back cut.
    if (U_FAILURE(status) || length <= 0 || length > 128) {
        return std::nullopt;
    }
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}
} // namespace numbers
