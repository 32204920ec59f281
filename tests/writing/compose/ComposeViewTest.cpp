/*
 * Drives the compose sheet from start to end against the loopback fakes of ComposeFixture: the
 * writing engine, the image service and WordPress. Tests hold answers behind FakeGate objects so
 * the sheet can be checked, and painted, at each stage (writing, illustrating, ready, publishing,
 * done) before the next one starts. Checks read the view's form() and screen() state, widgets
 * found by object name, and the requests the fake servers received. composeViewShots paints both
 * appearances, and composeViewWaitFor turns the event loop until the engine reaches a stage.
 */
#include "writing/compose/ComposeView.h"

#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/Keychain.h"
#include "writing/compose/ComposeFixture.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;
using Stage = ComposeEngine::Stage;

namespace
{
// Both appearances of the sheet as it stands, kept in $VARNETHOLM_SCREENSHOTS for a person to look at.
void composeViewShots(ComposeView& view, const QString& name)
{
    // Widgets built for a new stage are shown by the next turn of the event loop, before the window paints.
    QCoreApplication::processEvents();
    // Every call paints both appearances and checks the image is not null, so painting is tested
    // on each run even when no folder is set.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(view, appearance);
        EXPECT_FALSE(image.isNull());
        const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        // Files are written only when the variable is set; for name "ready" in dark this gives
        // "<folder>/compose-ready-dark.png".
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(folder + u"/compose-"_s + name + (appearance == Appearance::dark ? u"-dark"_s : u"-light"_s)
                       + u".png"_s);
        }
    }
}

bool composeViewWaitFor(const ComposeView& view, Stage stage)
{
    // qWaitFor keeps the event loop turning while it polls, so the engine's network answers are
    // handled; it returns false after 20000 ms, and callers assert on that.
    return QTest::qWaitFor([&] { return view.engine().stage() == stage; }, 20000);
}
} // namespace

TEST(ComposeView, AnArticleIsGeneratedPublishedAndOpenedFromTheSheet)
{
    // The constructor already registered the article, three pictures and post 42; the calls below
    // register them again behind gates, so each stage stays put until the test opens its gate.
    ComposeFixture fixture;
    FakeGate writerGate;
    FakeGate pictureGate;
    FakeGate postGate;
    fixture.article(u"Le port au crépuscule"_s,
                    u"<p>Un deux trois.</p><p>Quatre <b>cinq</b>.</p><p>Six</p>"_s,
                    u"Ce que <b>le port</b> dit"_s,
                    &writerGate);
    fixture.pictures(3, {}, {}, &pictureGate);
    fixture.wp.server.on("POST",
                         QString::fromLatin1(FakeWordPress::postsPath),
                         fixture.postCreated(42).heldBy(postGate));
    RecordingWebHandler browser;

    ComposeView view(fixture.site);
    view.resize(600, 680);
    view.show();
    // The category list arrives from the fake WordPress after the sheet opens, so categoryID is
    // empty until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.form().categoryID.has_value(); }, 20000));
    EXPECT_EQ(view.form().categoryID, 2); // the most used category, first of the list
    EXPECT_TRUE(view.screen().categoryPickerVisible);
    // The sheet asks for two pictures by default, though the fixture can draw three;
    // images().size() below is 2 for this reason.
    EXPECT_EQ(view.form().imageCount, 2);
    EXPECT_TRUE(view.screen().inputWarnings.isEmpty());

    auto* generate = view.findChild<QPushButton*>(u"generateButton"_s);
    ASSERT_TRUE(generate);
    EXPECT_FALSE(generate->isEnabled());
    view.findChild<QPlainTextEdit*>(u"subjectField"_s)->setPlainText(u"Le port"_s);
    EXPECT_TRUE(generate->isEnabled());
    // The button names the backend chosen in settings: the fixture set "claudeAPI" and French.
    EXPECT_EQ(generate->text(), u"Générer l'article — API Claude"_s);
    composeViewShots(view, u"inputs"_s);

    generate->click();
    // The stage stays at writing because writerGate holds the article back.
    ASSERT_TRUE(composeViewWaitFor(view, Stage::writing));
    EXPECT_EQ(view.findChild<QLabel*>(u"progressText"_s)->text(), u"Recherche et rédaction en cours…"_s);
    composeViewShots(view, u"writing"_s);
    writerGate.open();
    // Opening writerGate releases the article; illustrating then holds because pictureGate is
    // still closed.
    ASSERT_TRUE(composeViewWaitFor(view, Stage::illustrating));
    composeViewShots(view, u"illustrating"_s);
    pictureGate.open();
    ASSERT_TRUE(composeViewWaitFor(view, Stage::ready));
    EXPECT_EQ(view.engine().images().size(), 2);
    EXPECT_EQ(view.findChild<QLabel*>(u"draftTitle"_s)->text(), u"Le port au crépuscule"_s);
    // Texts from the model are shown as they are, never as markup.
    EXPECT_EQ(view.findChild<QLabel*>(u"draftExcerpt"_s)->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.findChild<QLabel*>(u"caption"_s)->text(), u"7 mots · 2 image(s)"_s);
    EXPECT_EQ(view.findChildren<QLabel*>(u"thumbnail"_s).size(), 2);
    composeViewShots(view, u"ready"_s);

    auto* publish = view.findChild<QPushButton*>(u"publishButton"_s);
    ASSERT_TRUE(publish);
    publish->click();
    ASSERT_TRUE(composeViewWaitFor(view, Stage::publishing));
    // While publishing, Cancel is off and neither Escape nor reject() closes the sheet.
    EXPECT_FALSE(view.findChild<QPushButton*>(u"cancelButton"_s)->isEnabled());
    QTest::keyClick(&view, Qt::Key_Escape);
    view.reject();
    EXPECT_TRUE(view.isVisible());
    // The post request has reached the server while postGate holds its answer, so the publishing
    // shot shows work in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.wp.requestsTo(FakeWordPress::postsPath).size() == 1; }, 20000));
    composeViewShots(view, u"publishing"_s);
    postGate.open();
    ASSERT_TRUE(composeViewWaitFor(view, Stage::done));
    // The chosen category 2 is sent, and the post is created as a draft.
    EXPECT_EQ(fixture.postBody().value(u"categories"), QJsonArray{2});
    EXPECT_EQ(fixture.postBody().value(u"status"), u"draft"_s);
    composeViewShots(view, u"done"_s);

    auto* open = view.findChild<QPushButton*>(u"openButton"_s);
    ASSERT_TRUE(open && open->isVisibleTo(&view));
    EXPECT_EQ(open->text(), u"Ouvrir l'article"_s);
    open->click();
    // Opening goes to the admin edit page built from id 42, not to the "?p=" link in the answer;
    // RecordingWebHandler records the address instead of opening it.
    EXPECT_EQ(browser.openedTexts(), QStringList{fixture.wp.origin() + u"/wp-admin/post.php?post=42&action=edit"_s});
    EXPECT_TRUE(view.isVisible());
    // Only OK closes the sheet once it is done.
    view.findChild<QPushButton*>(u"okButton"_s)->click();
    EXPECT_FALSE(view.isVisible());
}

TEST(ComposeView, APlainHttpSiteIsRefusedBeforeAnythingIsWrittenAndPublishStaysOff)
{
    ComposeFixture fixture;
    // Plain http to an address that is not this computer's loopback; 0.0.0.0 still reaches nothing outside.
    fixture.site.urlString = u"http://0.0.0.0:"_s + QString::number(FakeHttpServer::unusedPort());
    // The password is saved again for the changed address and its credentials asserted, so the
    // refusal can only come from the plain http scheme.
    WordPress::savePassword(fixture.wp.password, fixture.site);
    ASSERT_TRUE(WordPress::credentials(fixture.site));
    const QString refused = u"Connexion WordPress refusée : le mot de passe d'application ne part qu'en HTTPS "
                            u"— l'adresse du site doit commencer par https://."_s;
    fixture.pictures(1, {});
    ComposeView view(fixture.site);
    view.show();
    // The rows made for a stage show on a later turn of the loop: wait until one shows.
    const auto shown = [&view](const QString& name) {
        QStringList texts;
        std::ignore = QTest::qWaitFor(
            [&] {
                texts.clear();
                for (const QLabel* label : view.findChildren<QLabel*>(name)) {
                    if (label->isVisibleTo(&view)) {
                        texts.append(label->text());
                    }
                }
                return !texts.isEmpty();
            },
            5000);
        return texts;
    };
    EXPECT_EQ(view.screen().inputWarnings, QStringList{refused});
    EXPECT_EQ(shown(u"inputWarningText"_s), QStringList{refused});
    EXPECT_EQ(fixture.writer.server.requestCount(), 0) << "told before anything is paid for";

    // One picture, matching the single answer registered by pictures(1) above.
    view.findChild<QSpinBox*>(u"imageCountStepper"_s)->setValue(1);
    view.findChild<QPlainTextEdit*>(u"subjectField"_s)->setPlainText(u"Le port"_s);
    view.findChild<QPushButton*>(u"generateButton"_s)->click();
    ASSERT_TRUE(composeViewWaitFor(view, Stage::ready));
    auto* publish = view.findChild<QPushButton*>(u"publishButton"_s);
    ASSERT_TRUE(publish);
    EXPECT_FALSE(publish->isEnabled());
    EXPECT_EQ(shown(u"previewWarningText"_s), QStringList{refused});
    composeViewShots(view, u"refused-destination"_s);
    // Calling publier() directly shows the engine itself refuses: the stage stays ready and no
    // upload is sent.
    view.publier(); // as a press would, were the button on
    EXPECT_EQ(view.engine().stage(), Stage::ready);
    EXPECT_TRUE(fixture.wp.requestsTo(FakeWordPress::mediaPath).isEmpty());
}

TEST(ComposeView, ClosingTheSheetWhileWritingLetsTheGenerationEnd)
{
    ComposeFixture fixture;
    FakeGate writerGate;
    fixture.article(u"Titre"_s, u"<p>a</p>"_s, QString(), &writerGate);
    fixture.pictures(2, {}); // the sheet opens with two pictures
    // The view lives on the heap so it can be deleted while its engine is still waiting for the
    // article.
    auto* view = new ComposeView(fixture.site);
    view->show();
    view->findChild<QPlainTextEdit*>(u"subjectField"_s)->setPlainText(u"Sujet"_s);
    view->generer();
    ASSERT_EQ(view->engine().stage(), Stage::writing);
    // A weak_ptr watches the engine's lifetime without keeping it alive.
    const std::weak_ptr<ComposeEngine> engine = view->engine().shared_from_this();
    view->reject(); // Cancel is allowed while writing
    EXPECT_FALSE(view->isVisible());
    delete view;
    // The engine outlives the deleted view while its request is pending, and expires only once the
    // generation has ended.
    EXPECT_FALSE(engine.expired());
    writerGate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, 20000));
    // Both pictures were still drawn: a prompt, the picture and its check for each.
    EXPECT_EQ(fixture.service.server.requestCount(), 6);
}

TEST(ComposeView, ASiteWithoutAccountWarnsAndAFailedSearchShowsItsError)
{
    ComposeFixture fixture;
    fixture.site.wpUsername = QString();
    // Answers every writer request with 500, so the topic search below fails.
    fixture.writer.server.on("POST", u"/v1/messages"_s, FakeResponse::withStatus(500, "{}"));
    ComposeView view(fixture.site);
    view.show();
    EXPECT_EQ(view.screen().inputWarnings,
              QStringList{u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s});
    // proposer() sets cherche at once and the button shows the search text until the answer comes
    // back.
    view.proposer();
    EXPECT_TRUE(view.form().cherche);
    EXPECT_EQ(view.findChild<QPushButton*>(u"suggestButton"_s)->text(), u"Recherche de sujets…"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.form().cherche; }, 20000));
    // After the failure the error is kept, its widget is built and the button can be pressed
    // again.
    EXPECT_FALSE(view.form().erreurProposition.isEmpty());
    EXPECT_TRUE(view.findChild<QWidget*>(u"propositionError"_s));
    EXPECT_TRUE(view.findChild<QPushButton*>(u"suggestButton"_s)->isEnabled());

    // The settings are read again when they change: a key removed turns the engine's warning on.
    Keychain::delete_(u"anthropic.apikey"_s);
    // Changing the language makes the sheet read settings again: the title turns English and the
    // removed key adds a second warning next to the missing account.
    AppSettings::shared().setLanguageChoice(u"en"_s);
    EXPECT_EQ(view.screen().title, u"Write an article"_s);
    EXPECT_EQ(view.screen().inputWarnings.size(), 2);
    EXPECT_FALSE(view.screen().suggestEnabled);
    // AppSettings::shared() is shared across tests, so the language is put back.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
}
