/*
 * Checks the sidebar footer. piedRows gives the settings and help rows for a language.
 * SidebarFooter lays the appearance switch above those rows, reports clicks through
 * selectionRequested, and paints its own background under a divider. The widget tests build
 * AppSettings on a defaults file in a temporary folder, so they read and write that file rather
 * than the user's preferences.
 */
#include "app/sidebar/footer/SidebarFooter.h"

#include "app/sidebar/footer/BoutonApparence.h"
#include "app/sidebar/footer/PiedButton.h"
#include "fakes/AppPrinters.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/theme/Theme.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SidebarFooter, TheRowsGoToSettingsThenHelpInEveryLanguage)
{
    const struct
    {
        Language language;
        const char* reglages;
        const char* aide;
    } cases[] = {
        {Language::fr, "Réglages", "Aide"},
        {Language::en, "Settings", "Help"},
        {Language::es, "Ajustes", "Ayuda"},
        {Language::de, "Einstellungen", "Hilfe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reglages);
        // Symbol, tint and target stay the same in every language; only the titles change.
        const QList<PiedRow> rows = piedRows(c.language);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].title, QString::fromUtf8(c.reglages));
        EXPECT_EQ(rows[0].symbol, QStringLiteral("gearshape.fill"));
        EXPECT_EQ(rows[0].tint, Theme::sky());
        EXPECT_EQ(rows[0].target, SidebarItem::section(AppSection::settings));
        EXPECT_EQ(rows[1].title, QString::fromUtf8(c.aide));
        EXPECT_EQ(rows[1].symbol, QStringLiteral("questionmark.circle.fill"));
        EXPECT_EQ(rows[1].tint, Theme::horizon());
        EXPECT_EQ(rows[1].target, SidebarItem::aide());
    }
}

TEST(SidebarFooter, ARowAnswersAcrossItsWholeWidthAndTheSwitchComesFirst)
{
    QTemporaryDir folder;
    UserDefaults store(folder.filePath(QStringLiteral("defaults.plist")));
    AppSettings settings(store);
    SidebarFooter footer(settings);
    // The width is fixed at 240 and the height taken from the size hint. Processing events lets
    // the layout place the children before any geometry is read.
    footer.resize(240, footer.sizeHint().height());
    footer.show();
    QCoreApplication::processEvents();

    ASSERT_EQ(footer.rows().size(), 2);
    EXPECT_LT(footer.boutonApparence()->geometry().top(), footer.rows()[0]->geometry().top());
    EXPECT_LT(footer.rows()[0]->geometry().top(), footer.rows()[1]->geometry().top());
    // bottom() is the button's last pixel row and height() - 1 the footer's, so their difference
    // is the bottom padding.
    EXPECT_EQ(footer.height() - 1 - footer.rows()[1]->geometry().bottom(), 6) << "padded at the bottom";
    for (const PiedButton* row : footer.rows()) {
        EXPECT_EQ(row->width(), footer.width());
    }

    QSignalSpy selections(&footer, &SidebarFooter::selectionRequested);
    PiedButton* reglages = footer.rows()[0];
    // Right of the title, in the empty part of the row, then twice more: the page stays the same.
    QTest::mouseClick(reglages, Qt::LeftButton, {}, QPoint(reglages->width() - 4, reglages->height() / 2));
    QTest::mouseClick(reglages, Qt::LeftButton, {}, QPoint(4, 2));
    QTest::mouseClick(footer.rows()[1], Qt::LeftButton);
    // Every click emits, even one repeating the page already asked for. The third click lands on
    // the help row's centre by default.
    ASSERT_EQ(selections.size(), 3);
    EXPECT_EQ(selections.at(0).at(0).value<SidebarItem>(), SidebarItem::section(AppSection::settings));
    EXPECT_EQ(selections.at(1).at(0).value<SidebarItem>(), SidebarItem::section(AppSection::settings));
    EXPECT_EQ(selections.at(2).at(0).value<SidebarItem>(), SidebarItem::aide());
}

TEST(SidebarFooter, LiesOnItsOwnBackgroundUnderADivider)
{
    QTemporaryDir folder;
    UserDefaults store(folder.filePath(QStringLiteral("defaults.plist")));
    AppSettings settings(store);
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        SidebarFooter footer(settings);
        footer.resize(240, footer.sizeHint().height());
        const QImage image = fakes::paintedImage(footer, appearance);
        // x = 120 is the middle of the 240-pixel width on the top pixel row, where the divider
        // lies. The corner pixel is inset by two.
        EXPECT_TRUE(fakes::near(image.pixelColor(120, 0), Theme::panelStroke().resolved(appearance)));
        EXPECT_TRUE(fakes::near(image.pixelColor(image.width() - 2, image.height() - 2),
                                Theme::sidebarFooter().resolved(appearance)));
        // A tolerance of 12 and more than 30 matching pixels show that the titles were drawn
        // without pinning where.
        EXPECT_GT(fakes::pixelsNear(image, Theme::text().resolved(appearance), 12), 30) << "the titles";
    }
}
