#pragma once

#include <QString>

#include <array>
#include <optional>

// The four languages of the interface. French is the fallback of every text choice.
enum class Language {
    fr,
    en,
    es,
    de,
};

namespace language
{
/// fr, en, es, de: the order of every list of languages.
inline constexpr std::array<Language, 4> allCases{Language::fr, Language::en, Language::es, Language::de};

/// "fr", "en", "es", "de".
QString rawValue(Language language);

/// Exactly one of the four codes, case-sensitive; nothing for any other text.
std::optional<Language> fromRaw(const QString& raw);
} // namespace language

// One text in the four languages, for tables built once and shown later.
struct LString
{
    QString fr;
    QString en;
    QString es;
    QString de;

    /// The text in `language`.
    const QString& in(Language language) const;

    bool operator==(const LString&) const = default;
};

/// The text chosen for `language` among texts written inline where they are used.
inline QString pick(Language language, const QString& fr, const QString& en, const QString& es, const QString& de)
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
