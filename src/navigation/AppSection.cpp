/*
 * Maps each app section to its raw text and back, and to a title in one of four languages. fromRaw
 * inverts rawValue by trying every case in allCases, so the two agree only while the six raw
 * values stay distinct. The one-argument title reads the language from the shared settings and
 * delegates to the two-argument one.
 */
#include "navigation/AppSection.h"

#include "model/AppSettings.h"

namespace appsection
{
QString rawValue(AppSection section)
{
    switch (section) {
    case AppSection::dashboard:
        return QStringLiteral("dashboard");
    case AppSection::sites:
        return QStringLiteral("sites");
    case AppSection::apps:
        return QStringLiteral("apps");
    case AppSection::vault:
        return QStringLiteral("vault");
    case AppSection::analytics:
        return QStringLiteral("analytics");
    case AppSection::settings:
        return QStringLiteral("settings");
    }
    // Reached only for a value outside the six enumerators, such as a cast integer; fromRaw never
    // maps the empty text back to a section.
    return QString();
}

std::optional<AppSection> fromRaw(const QString& raw)
{
    // A linear search over the six cases; QString's == is case-sensitive, so "Sites" finds nothing
    // while "sites" finds AppSection::sites.
    for (const AppSection section : allCases) {
        if (rawValue(section) == raw) {
            return section;
        }
    }
    return std::nullopt;
}

QString title(AppSection section, Language language)
{
    switch (section) {
    case AppSection::dashboard:
        // The four texts are French, English, Spanish and German, in that order, as in every
        // branch below.
        return pick(language,
                    QStringLiteral("Tableau de bord"),
                    QStringLiteral("Dashboard"),
                    QStringLiteral("Panel de control"),
                    QStringLiteral("Übersicht"));
    case AppSection::sites:
        return pick(language,
                    QStringLiteral("Sites"),
                    QStringLiteral("Sites"),
                    QStringLiteral("Sitios"),
                    QStringLiteral("Websites"));
    case AppSection::apps:
        return pick(language,
                    QStringLiteral("Apps Xcode"),
                    QStringLiteral("Xcode Apps"),
                    QStringLiteral("Apps de Xcode"),
                    QStringLiteral("Xcode-Apps"));
    case AppSection::vault:
        return pick(language,
                    QStringLiteral("Coffre"),
                    QStringLiteral("Vault"),
                    QStringLiteral("Caja fuerte"),
                    QStringLiteral("Tresor"));
    case AppSection::analytics:
        return pick(language,
                    QStringLiteral("Analyse"),
                    QStringLiteral("Analytics"),
                    QStringLiteral("Analítica"),
                    QStringLiteral("Analyse"));
    case AppSection::settings:
        return pick(language,
                    QStringLiteral("Réglages"),
                    QStringLiteral("Settings"),
                    QStringLiteral("Ajustes"),
                    QStringLiteral("Einstellungen"));
    }
    // As in rawValue, an out-of-range value yields an empty title.
    return QString();
}

QString title(AppSection section)
{
    // The language is read on every call, so a title fetched earlier does not follow a later
    // language change.
    return title(section, AppSettings::shared().language());
}
} // namespace appsection
