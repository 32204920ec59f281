/*
 * Checks the info button and how it is placed in a page title. A click opens a popover below the
 * button with the explanation text and an optional heading, and a second click closes it. Closing
 * the popover some other way also resets the button's state. A long text makes the fixed-width
 * popover taller instead of cutting it. The tests build real widgets in a shown window and read
 * geometry and fonts once events have run.
 */
#include "platform/ui/controls/InfoBulle.h"

#include "platform/ui/controls/InfoBullePopover.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Short enough to fit on one line of the popover, so its popover height is the baseline the long
// text is compared against.
const QString shortText = QStringLiteral("Les sites surveillés.");
// Long enough to wrap onto several lines at the popover's fixed 340-pixel width.
const QString longText =
    QStringLiteral("Chaque site est vérifié à intervalle régulier : le code de réponse, le temps de réponse, le "
                   "certificat et la version du logiciel sont relevés, et une panne confirmée par une seconde "
                   "vérification déclenche une notification. Rien n'est envoyé ailleurs que vers vos sites.");
} // namespace

TEST(InfoBulle, AClickShowsTheExplanationBelowTheButtonAndTheNextOneClosesIt)
{
    // Both rows run the same two clicks; the empty QString is the case where the popover has no
    // heading label at all.
    const struct
    {
        const char* name;
        QString titre;
    } cases[] = {
        {"with a heading", QStringLiteral("Sites")},
        {"without a heading", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window is the button's parent and destroys it at the end of each pass of the loop.
        auto* bulle = new InfoBulle(shortText, c.titre, &window);
        bulle->move(200, 40);
        window.resize(800, 400);
        window.show();
        // Before any click, the explanation is already the button's ordinary tooltip and no
        // popover is open.
        EXPECT_EQ(bulle->toolTip(), shortText);
        EXPECT_FALSE(bulle->montre());

        QTest::mouseClick(bulle, Qt::LeftButton);
        ASSERT_TRUE(bulle->montre());
        InfoBullePopover* popover = bulle->popover();
        ASSERT_NE(popover, nullptr);
        EXPECT_TRUE(popover->isVisible());
        // The width stays at 340 whatever the text; only the height follows the content.
        EXPECT_EQ(popover->width(), 340);
        // The button's bottom edge is mapped to screen coordinates so it can be compared with the
        // popover's geometry.
        EXPECT_GE(popover->geometry().top(), bulle->mapToGlobal(QPoint(0, bulle->height())).y()) << "below";
        EXPECT_EQ(popover->texteLabel()->text(), shortText);
        EXPECT_EQ(popover->texteLabel()->font().pixelSize(), textstyle::pixelSize(TextStyle::callout));
        // Without a heading, the popover creates no heading label, so titleLabel() is null rather
        // than an empty label.
        if (c.titre.isEmpty()) {
            EXPECT_EQ(popover->titreLabel(), nullptr);
        } else {
            ASSERT_NE(popover->titreLabel(), nullptr);
            EXPECT_EQ(popover->titreLabel()->text(), c.titre);
            EXPECT_EQ(popover->titreLabel()->font().weight(), QFont::DemiBold);
        }

        // The second click on the same button closes the popover and releases it: popover() is
        // null again, so any pointer to the old popover must not be kept.
        QTest::mouseClick(bulle, Qt::LeftButton);
        EXPECT_FALSE(bulle->montre());
        EXPECT_EQ(bulle->popover(), nullptr);
    }
}

TEST(InfoBulle, ClosingThePopoverElsewhereClearsItsStateAndALongTextMakesItTallerNotCut)
{
    QWidget window;
    // Both buttons share one window; detailed is moved 40 pixels right so that each click lands on
    // its own button.
    auto* brief = new InfoBulle(shortText, QStringLiteral("Sites"), &window);
    auto* detailed = new InfoBulle(longText, QStringLiteral("Sites"), &window);
    detailed->move(40, 0);
    window.show();

    QTest::mouseClick(brief, Qt::LeftButton);
    ASSERT_NE(brief->popover(), nullptr);
    // The height of a popover whose text takes a single line, kept to compare with the wrapped
    // one.
    const int shortHeight = brief->popover()->height();
    brief->popover()->close(); // what a click outside a popup does
    EXPECT_FALSE(brief->montre());

    QTest::mouseClick(detailed, Qt::LeftButton);
    ASSERT_NE(detailed->popover(), nullptr);
    QLabel* texte = detailed->popover()->texteLabel();
    EXPECT_EQ(detailed->popover()->width(), 340);
    // Taller by more than one full line of the label's font, so the extra text added lines instead
    // of being clipped.
    EXPECT_GT(detailed->popover()->height(), shortHeight + texte->fontMetrics().height());
    EXPECT_EQ(texte->text(), longText);
    EXPECT_TRUE(texte->wordWrap());
    // heightForWidth gives the height the wrapped text needs at the label's current width, and the
    // label must be at least that tall.
    EXPECT_GE(texte->height(), texte->heightForWidth(texte->width())) << "every line is shown";
}

TEST(TitreDePage, ShowsTheInfoButtonSevenPixelsAfterThePillOnlyWhenThereIsAnExplanation)
{
    const struct
    {
        const char* name;
        QString info;
        bool bulle;
    } cases[] = {
        {"no explanation", QString(), false},
        {"an explanation", QStringLiteral("Ce que montre la page."), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* content = new QWidget;
        TitreDePage page(content, QStringLiteral("Sites"), QStringLiteral("globe"), Theme::sky(), c.info);
        page.resize(600, 400);
        page.show();
        // Lets the layout place the pill and the content before their geometry is read.
        QCoreApplication::processEvents();

        const QRect pill = page.pastille()->geometry();
        EXPECT_EQ(pill.top(), 4);
        // QRect::bottom() is inclusive, hence the +1; then come 4 and 8 pixels of spacing. A pill
        // whose bottom row is 31 puts the content's top at 44.
        EXPECT_EQ(content->geometry().top(), pill.bottom() + 1 + 4 + 8);
        ASSERT_EQ(page.infoBulle() != nullptr, c.bulle);
        if (c.bulle) {
            // right() is inclusive too, so the button's left edge sits 7 pixels clear of the
            // pill's last column.
            EXPECT_EQ(page.infoBulle()->geometry().left(), pill.right() + 1 + 7);
            EXPECT_EQ(page.infoBulle()->toolTip(), c.info);
            EXPECT_EQ(page.infoBulle()->titre(), QStringLiteral("Sites"));
            // The pill and its button are centred together.
            const int left = pill.left();
            // The gap between the button's right edge and the page's right edge, which must match
            // the pill's left margin within one pixel.
            const int right = page.width() - 1 - page.infoBulle()->geometry().right();
            EXPECT_LE(std::abs(left - right), 1);
        } else {
            // With no button, the pill is centred on its own.
            EXPECT_LE(std::abs(pill.center().x() - page.rect().center().x()), 1);
        }
    }
}
