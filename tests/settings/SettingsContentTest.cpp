/*
 * Checks the fixed content of the settings page: the labels and stored tags of each picker in each
 * language, the ten sections with their order, texts, footers and tint, and that every icon name
 * used resolves to a glyph. The two helpers project a picker's choices onto their labels or their
 * tags, in order, so that whole lists can be compared.
 */
#include "settings/SettingsContent.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
QStringList settingsLabels(const QList<ChoixReglage>& choix)
{
    QStringList labels;
    for (const ChoixReglage& each : choix) {
        labels.append(each.label);
    }
    return labels;
}

QVariantList settingsTags(const QList<ChoixReglage>& choix)
{
    QVariantList tags;
    for (const ChoixReglage& each : choix) {
        tags.append(each.tag);
    }
    return tags;
}
} // namespace

TEST(SettingsContent, PickerLabelsFollowEachLanguagesFormat)
{
    // German and English differ in spacing and abbreviation (Min against min), French and Spanish
    // share the h form, and the renewal labels are bare numbers with no unit.
    const struct
    {
        const char* nom;
        // Each case names its picker function, so one table covers every picker and language.
        QList<ChoixReglage> (*choix)(Language);
        Language language;
        QStringList labels;
    } cases[] = {
        {"hours de",
         &reglages::choixHeureRappel,
         Language::de,
         {"7 Uhr", "8 Uhr", "9 Uhr", "12 Uhr", "18 Uhr", "20 Uhr"}},
        {"hours en", &reglages::choixHeureRappel, Language::en, {"7:00", "8:00", "9:00", "12:00", "18:00", "20:00"}},
        {"hours fr", &reglages::choixHeureRappel, Language::fr, {"7 h", "8 h", "9 h", "12 h", "18 h", "20 h"}},
        {"hours es", &reglages::choixHeureRappel, Language::es, {"7 h", "8 h", "9 h", "12 h", "18 h", "20 h"}},
        {"interval de",
         &reglages::choixIntervalle,
         Language::de,
         {"Nur manuell", "Alle 5 Min.", "Alle 15 Min.", "Alle 30 Min.", "Alle 60 Min."}},
        {"interval fr",
         &reglages::choixIntervalle,
         Language::fr,
         {"Manuelle uniquement", "Toutes les 5 min", "Toutes les 15 min", "Toutes les 30 min", "Toutes les 60 min"}},
        {"auto-lock de", &reglages::choixVerrouillage, Language::de, {"5 Min", "15 Min", "60 Min", "Nie"}},
        {"auto-lock en", &reglages::choixVerrouillage, Language::en, {"5 min", "15 min", "60 min", "Never"}},
        {"renewal", &reglages::choixRelanceAuto, Language::de, {"0", "1", "2", "3", "7"}},
        {"certificate es", &reglages::choixSeuilCertificat, Language::es, {"15 días", "30 días", "60 días", "90 días"}},
        {"history de", &reglages::choixHistorique, Language::de, {"7 Tage", "30 Tage", "90 Tage", "365 Tage"}},
        {"appearance de", &reglages::choixApparence, Language::de, {"System", "Hell", "Dunkel"}},
        {"language en",
         &reglages::choixLangue,
         Language::en,
         {"Automatic", "🇫🇷 Français", "🇬🇧 English", "🇪🇸 Español", "🇩🇪 Deutsch"}},
    };
    // Labels are compared as whole lists, so order and count are checked as well as text.
    for (const auto& [nom, choix, language, labels] : cases) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(settingsLabels(choix(language)), labels);
    }
}

TEST(SettingsContent, PickerTagsAreTheStoredValues)
{
    // Wraps each number as a qint64 QVariant so the expected list compares element by element with
    // the stored tags.
    const auto n = [](std::initializer_list<qint64> values) {
        QVariantList list;
        for (const qint64 value : values) {
            list.append(QVariant(value));
        }
        return list;
    };
    EXPECT_EQ(settingsTags(reglages::choixIntervalle(Language::fr)), n({0, 5, 15, 30, 60}));
    // The auto-lock tags end in 0 for the never choice, while the interval picker puts its 0,
    // manual only, first.
    EXPECT_EQ(settingsTags(reglages::choixVerrouillage(Language::fr)), n({5, 15, 60, 0}));
    EXPECT_EQ(settingsTags(reglages::choixHeureRappel(Language::fr)), n({7, 8, 9, 12, 18, 20}));
    // Language tags are codes plus auto, in the same order as the flagged labels.
    EXPECT_EQ(settingsTags(reglages::choixLangue(Language::fr)),
              (QVariantList{QStringLiteral("auto"),
                            QStringLiteral("fr"),
                            QStringLiteral("en"),
                            QStringLiteral("es"),
                            QStringLiteral("de")}));
    EXPECT_EQ(settingsTags(reglages::choixApparence(Language::fr)),
              (QVariantList{QStringLiteral("auto"), QStringLiteral("clair"), QStringLiteral("sombre")}));
}

TEST(SettingsContent, TenSectionsInOrderWithTheirBubbles)
{
    // tiroirsOuverts gives the section keys in page order, ten of them.
    EXPECT_EQ(reglages::tiroirsOuverts(),
              (QStringList{"general",
                           "notifications",
                           "langue",
                           "surveillance",
                           "google",
                           "redaction",
                           "apps",
                           "console",
                           "sauvegarde",
                           "apropos"}));
    const QStringList sansBulle{"general", "langue", "apropos"};
    const QStringList avecPied{"notifications", "surveillance", "google", "redaction", "console", "sauvegarde"};
    // For each section and every language, the info text is empty exactly for the sections in
    // sansBulle and the title is never empty. pied is set exactly for the sections in avecPied.
    for (const SectionReglages& section : reglages::sections()) {
        SCOPED_TRACE(section.cle.toStdString());
        for (const Language language : language::allCases) {
            EXPECT_EQ(section.info.in(language).isEmpty(), sansBulle.contains(section.cle));
            EXPECT_FALSE(section.titre.in(language).isEmpty());
        }
        EXPECT_EQ(section.pied, avecPied.contains(section.cle));
    }
    const SectionReglages& google = reglages::section(QStringLiteral("google"));
    // This section's title is the same in every language, and its info text contains the client id
    // suffix with spaces around it.
    for (const Language language : language::allCases) {
        EXPECT_EQ(google.titre.in(language), QStringLiteral("Google Analytics"));
        EXPECT_TRUE(google.info.in(language).contains(QStringLiteral(" .apps.googleusercontent.com. ")));
    }
    // The tint here is a fixed ThemeColor built from a hex string.
    EXPECT_EQ(reglages::section(QStringLiteral("redaction")).teinte, ThemeColor::fixed(QStringLiteral("7c5cff")));
    // The footer text is checked word for word in French and in German, whose quotation marks
    // differ.
    EXPECT_EQ(reglages::piedGoogle().fr,
              QStringLiteral("Identifiant « ….apps.googleusercontent.com » d'un client OAuth de type iOS (Google "
                             "Cloud Console)."));
    EXPECT_EQ(reglages::piedGoogle().de,
              QStringLiteral("„….apps.googleusercontent.com“-Kennung eines OAuth-Clients vom Typ iOS (Google Cloud "
                             "Console)."));
}

TEST(SettingsContent, EverySymbolOfThePageIsAGlyph)
{
    // Symbols the page uses outside the sections, joined with each section's icon.
    QStringList noms{"gearshape.fill", "chevron.down", "checkmark.circle.fill", "info.circle"};
    for (const SectionReglages& section : reglages::sections()) {
        noms.append(section.icone);
    }
    for (const QString& nom : std::as_const(noms)) {
        // glyph returns no value for an unknown name; the name is printed on failure.
        EXPECT_TRUE(symbols::glyph(nom).has_value()) << nom.toStdString();
    }
}
