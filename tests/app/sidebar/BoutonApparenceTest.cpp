/*
 * Tests that boutonApparenceContent turns an appearance choice and a language into the button's
 * symbol, tint, title, tooltip and next choice, and that the BoutonApparence widget shows that
 * content. A click anywhere on the button's row writes the next choice into the settings.
 * AppAppearance then carries the new choice to the followed window and its child button. A change
 * to the settings made by other code also reaches the button without a click.
 */
#include "app/sidebar/footer/BoutonApparence.h"

#include "app/sidebar/footer/BoutonApparenceContent.h"
#include "app/window/AppAppearance.h"
#include "fakes/QtPrinters.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/theme/Theme.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Members are built in declaration order, so the temporary folder exists before the store opens a
// file inside it, and the store exists before the settings that use it.
struct AppearanceSettings
{
    QTemporaryDir folder;
    UserDefaults store{folder.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{store};

    AppearanceSettings()
    {
        // French is chosen so the widget tests can compare against the French titles.
        settings.setLanguageChoice(QStringLiteral("fr"));
    }
};
} // namespace

// Only the exact string "clair" offers the night. "sombre", "auto", the empty string and "Clair"
// with a capital all give sombre true, so the comparison is case sensitive. The next choice is
// "clair" whenever sombre is true and "sombre" otherwise.
TEST(BoutonApparenceContent, OffersTheDayUnlessTheChoiceIsLightAutoIncluded)
{
    const struct
    {
        const char* choice;
        Language language;
        bool sombre;
        const char* symbol;
        // A pointer is used because the Theme functions return references to their colours.
        const ThemeColor* tint;
        const char* title;
        const char* tooltip;
        const char* next;
    } cases[] = {
        {"sombre", Language::fr, true, "sun.max.fill", &Theme::amber(), "Jour", "Passer en mode jour ou nuit", "clair"},
        {"auto",
         Language::en,
         true,
         "sun.max.fill",
         &Theme::amber(),
         "Light",
         "Switch between light and dark",
         "clair"},
        {"", Language::es, true, "sun.max.fill", &Theme::amber(), "Claro", "Cambiar entre claro y oscuro", "clair"},
        {"clair",
         Language::de,
         false,
         "moon.fill",
         &Theme::sky(),
         "Dunkel",
         "Zwischen hell und dunkel wechseln",
         "sombre"},
        {"clair", Language::fr, false, "moon.fill", &Theme::sky(), "Nuit", "Passer en mode jour ou nuit", "sombre"},
        {"Clair", Language::fr, true, "sun.max.fill", &Theme::amber(), "Jour", "Passer en mode jour ou nuit", "clair"},
    };
    for (const auto& c : cases) {
        // The choice alone is not unique ("clair" appears twice), so the title is added to tell
        // failing rows apart.
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.title);
        const BoutonApparenceContent content = boutonApparenceContent(QString::fromLatin1(c.choice), c.language);
        EXPECT_EQ(content.sombre, c.sombre);
        EXPECT_EQ(content.symbol, QLatin1String(c.symbol));
        EXPECT_EQ(content.tint, *c.tint);
        EXPECT_EQ(content.title, QString::fromUtf8(c.title));
        EXPECT_EQ(content.tooltip, QString::fromUtf8(c.tooltip));
        EXPECT_EQ(content.choixSuivant, QLatin1String(c.next));
    }
}

TEST(BoutonApparence, UnderAutoItOffersTheDayAndAClickMakesTheWindowLightThenItOffersTheNight)
{
    AppearanceSettings s;
    s.settings.setApparenceChoix(QStringLiteral("auto"));
    AppAppearance appearance(s.settings, nullptr);
    QWidget window;
    // The window follows the settings' appearance; the button, as its child, is checked too.
    appearance.follow(window);
    auto* bouton = new BoutonApparence(s.settings, &window);
    // A width of 220 leaves empty space right of the title, where the click at width - 5 lands.
    bouton->resize(220, bouton->sizeHint().height());
    window.show();

    EXPECT_EQ(bouton->title(), QStringLiteral("Jour"));
    EXPECT_EQ(bouton->symbol(), QStringLiteral("sun.max.fill"));
    EXPECT_EQ(bouton->toolTip(), QStringLiteral("Passer en mode jour ou nuit"));

    // Anywhere on the row, also the empty space right of the title.
    QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(bouton->width() - 5, bouton->height() / 2));
    // From "auto" the click writes the content's next choice, "clair", so the window becomes
    // light.
    EXPECT_EQ(s.settings.apparenceChoix(), QStringLiteral("clair"));
    EXPECT_EQ(appearanceOf(&window), Appearance::light);
    EXPECT_EQ(appearanceOf(bouton), Appearance::light);
    EXPECT_EQ(bouton->title(), QStringLiteral("Nuit"));
    EXPECT_EQ(bouton->symbol(), QStringLiteral("moon.fill"));

    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_EQ(s.settings.apparenceChoix(), QStringLiteral("sombre"));
    EXPECT_EQ(appearanceOf(&window), Appearance::dark);
    EXPECT_EQ(bouton->title(), QStringLiteral("Jour"));
}

TEST(BoutonApparence, FollowsAChangeMadeElsewhere)
{
    AppearanceSettings s;
    // There is no window and no AppAppearance here, so the title comes straight from the settings.
    BoutonApparence bouton(s.settings);
    EXPECT_EQ(bouton.title(), QStringLiteral("Jour")); // "sombre" by default
    s.settings.setApparenceChoix(QStringLiteral("clair"));
    EXPECT_EQ(bouton.title(), QStringLiteral("Nuit"));
    EXPECT_EQ(bouton.tint(), Theme::sky());
}
