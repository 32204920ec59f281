#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

/// The user's preferred languages as language tags ("de-CH", "fr"), first preferred first, from the locale
/// variables as gettext and Qt read them: the colon-separated LANGUAGE when set, otherwise the first set of
/// LC_ALL, LC_MESSAGES, LANG. Codesets and modifiers are dropped ("de_CH.UTF-8@euro" gives "de-CH"); "C" and
/// "POSIX" name no language and are left out.
QStringList preferredLanguages(const QProcessEnvironment& environment);

/// preferredLanguages() of this process's environment, read afresh at each call.
QStringList preferredLanguages();

/// The system's language: the first two characters of the first preferred tag, lower-cased, when they are one
/// of the four codes; English otherwise, also for an empty list.
Language system(const QStringList& preferred);

/// system() of this process's preferred languages.
Language system();

/// The interface language for a choice setting: the language it names, or the system's when it is "auto" or
/// names none of the four (the empty text, an upper-case code, any other text).
Language fromChoice(const QString& choice, const QStringList& preferred);
} // namespace language

// One text in the four languages, for tables built once and shown later.
struct LString
{
    QString fr;
    QString en;
    QString es;
    QString de;

    /// The text in `language`.
    QString in(Language language) const;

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

/// The words of the buttons that many sheets and boxes share, in `language`.
namespace motsCommuns
{
/// "Annuler", "Cancel", "Cancelar", "Abbrechen".
QString annuler(Language language);
/// "Supprimer", "Delete", "Eliminar", "Löschen".
QString supprimer(Language language);
} // namespace motsCommuns

/// A count of sites as text: "1 site", "2 sites", "3 sitios", "1 Website" ... French takes the singular for
/// every count up to 1 (0 and negative counts included), the others only for exactly 1.
QString trSites(qint64 count, Language language);

/// trSites() in the interface language (AppSettings::shared().language()).
QString trSites(qint64 count);

/// A moment as the medium date and short time of the language's locale ("fr", "en", "es", "de", no region),
/// in the system's time zone.
QString vrnFormatted(const QDateTime& date, Language language);
QString vrnFormatted(const QDateTime& date);

/// A moment's date alone, medium style, in the language's locale and the system's time zone.
QString vrnDateSeule(const QDateTime& date, Language language);
QString vrnDateSeule(const QDateTime& date);
