/*
 * Tests the content builder and the widget for the screen shown when the store cannot be opened.
 * erreurOuvertureBaseContent is checked as a pure function of the store path, the error text and
 * the language, including how it cuts long errors. The view is then checked through the object
 * names of its labels and buttons, with its language taken from AppSettings. A Recorder supplies
 * the three callbacks and logs which ones the buttons and keys trigger, in order.
 */
#include "app/window/ErreurOuvertureBaseView.h"

#include "app/window/ErreurOuvertureBaseContent.h"
#include "model/AppSettings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// One fixed path shared by all tests; content and label must hand it back verbatim.
const QString storePath = QStringLiteral("/home/léa/.local/share/Varnetholm/Varnetholm.store");

// Logs callback names in call order, so a test can compare the exact sequence of triggered
// actions.
struct Recorder
{
    QStringList calls;

    ErreurOuvertureBaseView::Actions actions()
    {
        // Brace initialisation fills the Actions fields in order (reveal, restore, quit). The
        // lambdas capture this, so the Recorder must outlive the view that holds them.
        return {[this] { calls.append(QStringLiteral("reveal")); },
                [this] { calls.append(QStringLiteral("restore")); },
                [this] {
                    calls.append(QStringLiteral("quit"));
                }};
    }
};

QLabel* label(const QWidget& view, const char* name)
{
    // findChild returns nullptr when no label has that object name, and the callers dereference
    // the result directly.
    return view.findChild<QLabel*>(QString::fromLatin1(name));
}
} // namespace

TEST(ErreurOuvertureBaseContent, TextsInEachLanguage)
{
    struct Case
    {
        Language language;
        QString title;
        QString explanationStart;
        QString reveal;
        QString restore;
        QString quit;
    };
    // One row per language. Only the start of the explanation is pinned, since the rest of it is
    // longer prose.
    const Case cases[] = {
        {Language::fr,
         QStringLiteral("La base d'Varnetholm ne s'ouvre pas"),
         QStringLiteral("Varnetholm n'utilise qu'une base"),
         QStringLiteral("Afficher dans le gestionnaire de fichiers"),
         QStringLiteral("Restaurer une sauvegarde…"),
         QStringLiteral("Quitter")},
        {Language::en,
         QStringLiteral("Varnetholm's database cannot be opened"),
         QStringLiteral("Varnetholm uses a single database"),
         QStringLiteral("Show in the file manager"),
         QStringLiteral("Restore a backup…"),
         QStringLiteral("Quit")},
        {Language::es,
         QStringLiteral("No se puede abrir la base de Varnetholm"),
         QStringLiteral("Varnetholm usa una sola base"),
         QStringLiteral("Mostrar en el gestor de archivos"),
         QStringLiteral("Restaurar una copia…"),
         QStringLiteral("Salir")},
        {Language::de,
         QStringLiteral("Die Varnetholm-Datenbank lässt sich nicht öffnen"),
         QStringLiteral("Varnetholm nutzt eine einzige Datenbank"),
         QStringLiteral("Im Dateimanager zeigen"),
         QStringLiteral("Backup wiederherstellen…"),
         QStringLiteral("Beenden")},
    };
    for (const Case& c : cases) {
        // Labels each failure with the language code.
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        const auto content =
            erreurOuvertureBaseContent(storePath, QStringLiteral("file is not a database"), c.language);
        // The symbol name is the same in every language.
        EXPECT_EQ(content.symbol, QStringLiteral("externaldrive.badge.xmark"));
        EXPECT_EQ(content.title, c.title);
        EXPECT_TRUE(content.explanation.startsWith(c.explanationStart));
        EXPECT_EQ(content.reveal, c.reveal);
        EXPECT_EQ(content.restore, c.restore);
        EXPECT_TRUE(content.restore.endsWith(QChar(0x2026))); // one ellipsis character, not three dots
        EXPECT_EQ(content.quit, c.quit);
        EXPECT_EQ(content.path, storePath);
        // A one-line error passes through unchanged.
        EXPECT_EQ(content.error, QStringLiteral("file is not a database"));
    }
}

TEST(ErreurOuvertureBaseContent, ALongErrorIsCutToTenLines)
{
    QStringList lines;
    for (int i = 1; i <= 15; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    const auto content = erreurOuvertureBaseContent(storePath, lines.join(QLatin1Char('\n')), Language::fr);
    const QStringList shown = content.error.split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.constFirst(), QStringLiteral("line 1"));
    EXPECT_EQ(shown.constLast(), QStringLiteral("line 10…"));

    // Exactly ten lines is the boundary: the text is kept whole, with no ellipsis added.
    const auto ten = erreurOuvertureBaseContent(storePath, lines.mid(0, 10).join(QLatin1Char('\n')), Language::fr);
    EXPECT_EQ(ten.error, lines.mid(0, 10).join(QLatin1Char('\n')));
}

TEST(ErreurOuvertureBaseView, ShowsThePathAndErrorAsSelectablePlainTextAndForwardsEachButton)
{
    // The view takes its language from the shared settings rather than from a parameter, so the
    // setting must be made before it is constructed.
    AppSettings::shared().setLanguageChoice(QStringLiteral("es"));
    Recorder recorder;
    // The error holds markup so the test can prove it is shown literally and not rendered as bold
    // text.
    ErreurOuvertureBaseView view(storePath, QStringLiteral("<b>not</b> a database"), recorder.actions());
    view.show();

    EXPECT_EQ(label(view, "titleLabel")->text(), QStringLiteral("No se puede abrir la base de Varnetholm"));
    EXPECT_EQ(label(view, "pathLabel")->text(), storePath);
    EXPECT_EQ(label(view, "errorLabel")->text(), QStringLiteral("<b>not</b> a database"));
    for (const char* name : {"pathLabel", "errorLabel"}) {
        SCOPED_TRACE(name);
        // PlainText keeps the tags of a path or error message as visible characters.
        EXPECT_EQ(label(view, name)->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label(view, name)->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }

    // Wrapped texts get the height they need at the width they are drawn at (none is cut).
    view.resize(1100, 720);
    // Lets the resize reach the layout before the label heights are read.
    QCoreApplication::processEvents();
    for (const char* name : {"explanationLabel", "pathLabel", "errorLabel"}) {
        SCOPED_TRACE(name);
        // heightForWidth at the label's current width is the height its wrapped text needs. A
        // label at least that tall has no line clipped.
        EXPECT_GE(label(view, name)->height(), label(view, name)->heightForWidth(label(view, name)->width()));
    }

    for (const char* name : {"revealButton", "restoreButton", "quitButton"}) {
        // Clicked in the same order as the expected list, so a button wired to the wrong action
        // changes the recorded sequence.
        QTest::mouseClick(view.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    EXPECT_EQ(recorder.calls,
              (QStringList{QStringLiteral("reveal"), QStringLiteral("restore"), QStringLiteral("quit")}));
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("revealButton"))->text(),
              QStringLiteral("Mostrar en el gestor de archivos"));
}

TEST(ErreurOuvertureBaseView, EscapeAndControlPeriodQuit)
{
    Recorder recorder;
    ErreurOuvertureBaseView view(storePath, QStringLiteral("?"), recorder.actions());
    view.show();
    view.activateWindow();
    // Key events need the window to be active; the test stops here if activation never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    QTest::keyClick(&view, Qt::Key_Escape);
    // Escape and Ctrl+Period each trigger quit, so quit is logged twice.
    QTest::keyClick(&view, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("quit"), QStringLiteral("quit")}));
}
