/*
 * Tests the save-failure banner in two layers. bandeauEchecEnregistrementContent and
 * premieresLignes build the texts from an error, an origin, the details toggle and a language.
 * BandeauEchecEnregistrement shows those texts while listening to the shared EtatBase, which
 * records the failures and successes of enregistrer. The widget tests make real saves against an
 * in-memory store whose writes can be refused, then read the banner's children by object name and
 * click its buttons. EtatBase and the language choice are shared across the program, so each
 * widget test first sets the language and the state it relies on.
 */
#include "app/window/BandeauEchecEnregistrement.h"

#include "app/window/BandeauEchecEnregistrementContent.h"
#include "fakes/MemoryStore.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/EtatBase.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Looks for a label first, then a button, by object name. A missing child yields a marker text
// naming it, so the comparison fails and shows the name instead of dereferencing null.
QString textOf(const QWidget& banner, const char* name)
{
    const auto* label = banner.findChild<QLabel*>(QString::fromLatin1(name));
    if (label) {
        return label->text();
    }
    const auto* button = banner.findChild<QPushButton*>(QString::fromLatin1(name));
    return button ? button->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// The ASSERT only leaves this helper, so a missing button is reported but the calling test goes
// on.
void click(const QWidget& banner, const char* name)
{
    auto* button = banner.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents(); // EtatBase records the outcome from the event loop
}
} // namespace

TEST(BandeauEchecEnregistrementContent, TextsInEachLanguageAndTheTechnicalLineOnlyWhenOpen)
{
    // The expected texts for one language.
    struct Case
    {
        Language language;
        QString title;
        QString retry;
        QString closed;
        QString open;
        QString messageStart;
    };
    const Case cases[] = {
        {Language::fr,
         QStringLiteral("Enregistrement impossible"),
         QStringLiteral("Réessayer"),
         QStringLiteral("Détails"),
         QStringLiteral("Masquer"),
         QStringLiteral("Vos dernières modifications")},
        {Language::en,
         QStringLiteral("Could not save"),
         QStringLiteral("Retry"),
         QStringLiteral("Details"),
         QStringLiteral("Hide"),
         QStringLiteral("Your latest changes")},
        {Language::es,
         QStringLiteral("No se pudo guardar"),
         QStringLiteral("Reintentar"),
         QStringLiteral("Detalles"),
         QStringLiteral("Ocultar"),
         QStringLiteral("Tus últimos cambios")},
        {Language::de,
         QStringLiteral("Speichern fehlgeschlagen"),
         QStringLiteral("Erneut versuchen"),
         QStringLiteral("Details"), // the same word as in English
         QStringLiteral("Ausblenden"),
         QStringLiteral("Deine letzten Änderungen")},
    };
    // The technical line joins the origin and the error with an em dash.
    const std::optional<QString> error = QStringLiteral("disk I/O error");
    const std::optional<QString> origin = QStringLiteral("sites/SiteEditor.cpp:42");
    for (const Case& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        // With the details closed, the banner is visible but has no technical line.
        const auto closed = bandeauEchecEnregistrementContent(error, origin, false, c.language);
        EXPECT_TRUE(closed.visible);
        EXPECT_EQ(closed.symbol, QStringLiteral("exclamationmark.octagon.fill"));
        EXPECT_EQ(closed.title, c.title);
        EXPECT_EQ(closed.retry, c.retry);
        EXPECT_EQ(closed.detailsButton, c.closed);
        // Only the opening words are compared, so the rest of the message can change freely.
        EXPECT_TRUE(closed.message.startsWith(c.messageStart));
        EXPECT_FALSE(closed.technicalLine.has_value());

        const auto open = bandeauEchecEnregistrementContent(error, origin, true, c.language);
        EXPECT_EQ(open.detailsButton, c.open);
        EXPECT_EQ(open.technicalLine, QStringLiteral("sites/SiteEditor.cpp:42 — disk I/O error"));
    }
}

TEST(BandeauEchecEnregistrementContent, ClearStateShowsNothingAndAMissingOriginReadsAsQuestionMark)
{
    // No error means the clear state: nothing is visible and no title is given, even with the
    // details open.
    const auto clear = bandeauEchecEnregistrementContent(std::nullopt, QStringLiteral("x.cpp:1"), true, Language::fr);
    EXPECT_FALSE(clear.visible);
    EXPECT_TRUE(clear.title.isEmpty());
    EXPECT_FALSE(clear.technicalLine.has_value());

    const auto noOrigin = bandeauEchecEnregistrementContent(QStringLiteral("full"), std::nullopt, true, Language::en);
    // A missing origin is written as "?" before the dash.
    EXPECT_EQ(noOrigin.technicalLine, QStringLiteral("? — full"));
}

TEST(BandeauEchecEnregistrementContent, FirstLinesCutsAtAnyLineBreakAndMarksTheCut)
{
    // "\r\n", "\r" and U+2028 each count as one break, kept lines are rejoined with "\n", and a
    // cut adds an ellipsis to the last kept line. For example, four lines cut to 3 give
    // "a\nb\nc…", and the empty text stays empty.
    const struct
    {
        QString text;
        int count;
        QString expected;
    } cases[] = {
        {QStringLiteral("a\nb\nc"), 3, QStringLiteral("a\nb\nc")},
        {QStringLiteral("a\nb\nc\nd"), 3, QStringLiteral("a\nb\nc…")},
        {QStringLiteral("a\r\nb\rc\u2028d"), 2, QStringLiteral("a\nb…")},
        {QStringLiteral("one long line"), 1, QStringLiteral("one long line")},
        {QString(), 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(premieresLignes(c.text, c.count), c.expected);
    }
}

TEST(BandeauEchecEnregistrement, ShowsARefusedSaveKeepsTheNewerFailureOnRetryAndLeavesOnSuccess)
{
    // The banner reads the shared language choice, so French is set before it is built.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    SiteGroup* group = context.insert(std::make_unique<SiteGroup>(QStringLiteral("g"), 0, QStringLiteral("7c5cff")));
    // The first save must succeed, so that the rename below is the only pending change.
    ASSERT_TRUE(VRN_ENREGISTRER(context));
    // Lets EtatBase record the success before the banner starts listening.
    QCoreApplication::processEvents();

    QWidget window;
    auto* banner = new BandeauEchecEnregistrement(context, EtatBase::shared(), &window);
    window.show();
    EXPECT_TRUE(banner->isHidden()); // clear: the banner takes no room

    // From here on the store refuses writes, so enregistrer fails and reports
    // "sites/GroupEditor.cpp:12" as the origin.
    fakes::refuseWrites(*store, true);
    group->name = QStringLiteral("renamed");
    EXPECT_FALSE(enregistrer(context, QStringLiteral("sites/GroupEditor.cpp"), 12));
    QCoreApplication::processEvents();
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(textOf(*banner, "titleLabel"), QStringLiteral("Enregistrement impossible"));
    EXPECT_EQ(textOf(*banner, "detailsButton"), QStringLiteral("Détails"));
    // The technical line stays hidden until the details are opened.
    EXPECT_TRUE(banner->findChild<QLabel*>(QStringLiteral("technicalLabel"))->isHidden());

    click(*banner, "detailsButton");
    EXPECT_EQ(textOf(*banner, "detailsButton"), QStringLiteral("Masquer"));
    EXPECT_TRUE(textOf(*banner, "technicalLabel").startsWith(QStringLiteral("sites/GroupEditor.cpp:12 — ")));

    // Refused again from the banner: its own place becomes the origin.
    click(*banner, "retryButton");
    EXPECT_FALSE(banner->isHidden());
    // A retry from the banner reports the banner's own source file as the origin.
    EXPECT_TRUE(
        textOf(*banner, "technicalLabel").startsWith(QStringLiteral("app/window/BandeauEchecEnregistrement.cpp:")));
    // Two failures counted: the first save and the retry.
    EXPECT_EQ(EtatBase::shared().echecs(), 2);

    fakes::refuseWrites(*store, false);
    click(*banner, "retryButton");
    // A successful retry hides the banner, leaves no pending changes and clears the last error.
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_FALSE(EtatBase::shared().derniereErreur().has_value());

    // The details stay open for the next failure while the banner lives.
    EtatBase::shared().signaler(QStringLiteral("database is locked"), QStringLiteral("x.cpp:3"));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(textOf(*banner, "technicalLabel"), QStringLiteral("x.cpp:3 — database is locked"));
}

TEST(BandeauEchecEnregistrement, RetryWithNothingPendingLeavesTheBannerAsItIs)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    auto store = fakes::openMemoryStore();
    // Clears any failure left by another test, so the count below starts from this one report.
    EtatBase::shared().reussite(); // no failure left by another test of this program
    EtatBase::shared().signaler(QStringLiteral("disk full"), QStringLiteral("vault/Vault.cpp:9"));
    BandeauEchecEnregistrement banner(store->mainContext(), EtatBase::shared());
    banner.show();
    ASSERT_FALSE(banner.isHidden());
    EXPECT_EQ(textOf(banner, "detailsButton"), QStringLiteral("Details"));
    EXPECT_EQ(textOf(banner, "retryButton"), QStringLiteral("Erneut versuchen"));

    // Nothing is pending, so the retry changes nothing: the banner stays, and the origin and the
    // failure count keep the values of the report.
    click(banner, "retryButton");
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(EtatBase::shared().origine(), QStringLiteral("vault/Vault.cpp:9"));
    EXPECT_EQ(EtatBase::shared().echecs(), 1);
}
