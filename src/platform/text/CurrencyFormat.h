#pragma once

#include <QString>

#include <optional>

namespace numbers
{
/// The amount in ICU's currency style for the locale `localeName` ("fr", "en", "es", "de") and the ISO 4217
/// code `code`: grouping, decimal mark, symbol and its place as the locale data give them ("12,50 €" in
/// French). Nothing when ICU refuses the code or cannot format the amount.
std::optional<QString> currency(double amount, const QString& code, const QString& localeName);
} // namespace numbers
