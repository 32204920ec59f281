/*
 * Drives ComposeEngine against ComposeFixture, which supplies fake writer, picture and WordPress
 * servers, and runs each coroutine to completion. generate writes a draft and draws its pictures,
 * ending ready, or idle on failure with no earlier draft. publish uploads the kept pictures one
 * after another, posts the article and ends done with a result address; on failure it returns to
 * ready and sets errorText. The tests also check the static inline placement of figures, which
 * changes are signalled, and that a generation keeps the engine alive after its owner lets go.
 */
#include "writing/compose/ComposeEngine.h"

#include "fakes/QtPrinters.h"
#include "writing/compose/ComposeFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// "<p>1</p>…<p>9</p> end": nine paragraph ends, ten parts.
QString composeTestNineParagraphs()
{
    // Nine paragraph ends and a trailing text give ten parts, which the placement cases below
    // count in.
    QString html;
    for (int i = 1; i <= 9; ++i) {
        html += u"<p>"_s + QString::number(i) + u"</p>"_s;
    }
    return html + u" end"_s;
}

QString composeTestFigure(const QString& source, const QString& alt)
{
    // The figure markup insertInline is expected to emit, with a newline on each side. Source and
    // alt are pasted in raw, so callers pass already escaped text.
    return u"\n<figure class=\"wp-block-image size-large\"><img src=\""_s + source + u"\" alt=\""_s + alt
           + u"\"/></figure>\n"_s;
}

void composeTestRun(QCoro::Task<> task)
{
    // waitFor runs the event loop until the task ends, letting the fake servers answer meanwhile.
    QCoro::waitFor(std::move(task));
}
} // namespace

TEST(ComposeEngine, ThreePicturesWithTheSecondFailingArePublishedAsADraftInItsCategory)
{
    ComposeFixture fixture;
    const QString html = composeTestNineParagraphs();
    fixture.article(u"Slug"_s, html);
    // Three pictures, of which the one at index 1 fails to draw.
    fixture.pictures(3, {1});
    const auto engine = ComposeEngine::create();

    composeTestRun(engine->generate(fixture.site, u"Un sujet"_s, QString(), 3));
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
    ASSERT_TRUE(engine->draft());
    EXPECT_EQ(engine->draft()->slug, u"slug"_s);
    // The failed picture is dropped, not left as a gap, so the kept ones close up in order.
    EXPECT_EQ(engine->images(), (QList<QByteArray>{ComposeFixture::picture(0), ComposeFixture::picture(2)}));
    EXPECT_EQ(engine->errorText(), QString());

    // Category 5 and not published now, so the body must carry status draft and categories [5].
    composeTestRun(engine->publish(fixture.site, 5, false));
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::done);
    EXPECT_EQ(engine->errorText(), QString());
    EXPECT_EQ(engine->statusDetail(), QString());
    // Upload names come from the lowered slug and number the kept pictures, 1 and 2, not their
    // drawing order.
    EXPECT_EQ(fixture.uploadedNames(), (QStringList{u"slug-1.png"_s, u"slug-2.png"_s}));
    ASSERT_EQ(fixture.wp.requestsTo(FakeWordPress::postsPath).size(), 1);
    const FakeRequest post = fixture.wp.requestsTo(FakeWordPress::postsPath).at(0);
    EXPECT_EQ(post.method, "POST");
    // Basic authentication over the fixture's user name and application password, spaces included,
    // encoded in base64.
    EXPECT_EQ(post.header("Authorization"), "Basic " + u"admin:abcd efgh"_s.toUtf8().toBase64());
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(post.header("User-Agent"), "Mozilla/5.0") << "no agent of our own: the network stack's default";

    // The first kept picture becomes the featured media, so only the second is placed inline.
    const QString second = fixture.wp.origin() + u"/wp-content/uploads/2026/12/slug-2.png"_s;
    QString expected = html;
    // One inline picture in ten parts goes after the fifth paragraph end, which is just before
    // "<p>6</p>".
    expected.insert(expected.indexOf(u"<p>6</p>"_s), composeTestFigure(second, u"Slug"_s));
    EXPECT_EQ(fixture.postBody(),
              (QJsonObject{{u"title"_s, u"Slug"_s},
                           {u"slug"_s, u"slug"_s},
                           {u"excerpt"_s, u"Extrait"_s},
                           {u"content"_s, expected},
                           {u"status"_s, u"draft"_s},
                           {u"categories"_s, QJsonArray{5}},
                           {u"featured_media"_s, 125}}));
    ASSERT_TRUE(engine->resultURL());
    // A draft's result is the admin edit page for the id in WordPress's answer.
    EXPECT_EQ(engine->resultURL()->absoluteString(), fixture.wp.origin() + u"/wp-admin/post.php?post=42&action=edit"_s);
}

// A 400 and a 301 both fail the publish. The error text begins with the status, the stage returns
// to ready and no result address is set.
TEST(ComposeEngine, AnAnswerOtherThan200Or201FailsBackToReadyAndARedirectIsNotFollowed)
{
    const struct
    {
        int status;
        QString prefix;
    } cases[] = {
        {400, u"WordPress HTTP 400 — "_s},
        {301, u"WordPress HTTP 301 — "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ComposeFixture fixture;
        fixture.pictures(1, {});
        fixture.wp.postTitles = {u"Un ancien article"_s};
        // The redirect points back at the posts path, so following it would show as a second
        // request there.
        FakeResponse answer =
            c.status == 301
                ? FakeResponse::redirect(fixture.wp.server.url(QString::fromLatin1(FakeWordPress::postsPath)), 301)
                : FakeResponse::withStatus(400, R"({"code":"rest_invalid_param"})");
        fixture.wp.server.on("POST", QString::fromLatin1(FakeWordPress::postsPath), answer);
        const auto engine = ComposeEngine::create();
        composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
        composeTestRun(engine->publish(fixture.site, std::nullopt, true));
        EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
        EXPECT_TRUE(engine->errorText().startsWith(c.prefix)) << engine->errorText().toStdString();
        EXPECT_EQ(engine->statusDetail(), QString());
        EXPECT_FALSE(engine->resultURL());
        // Only the POST went out: the redirect was not turned into a GET of the post list.
        EXPECT_EQ(fixture.wp.requestsTo(FakeWordPress::postsPath).size(), 1);
    }
}

// The publish choices decide the status and the optional keys. A publish-now answer gives the link
// from the answer, while a draft gives the admin edit page built on the site's own origin.
TEST(ComposeEngine, TheResultAddressAndTheOptionalKeysFollowTheAnswerAndTheChoices)
{
    const struct
    {
        const char* name;
        QList<int> failing;
        std::optional<qint64> category;
        bool publishNow;
        QByteArray answer; // empty: WordPress's 201 for post 42
        QString address;   // after the origin when it starts with "/"
    } cases[] = {
        {"published now: the link even with an id", {}, 3, true, {}, u"/?p=42"_s},
        {"no category", {}, std::nullopt, false, {}, u"/wp-admin/post.php?post=42&action=edit"_s},
        {"every picture failing", {0}, 3, false, {}, u"/wp-admin/post.php?post=42&action=edit"_s},
        {"a notice before the JSON, saved as draft",
         {},
         3,
         false,
         R"(<b>Notice</b>: x {"id":7,"link":"http:\/\/blog.test\/?p=7"})",
         u"/wp-admin/post.php?post=7&action=edit"_s},
        {"a notice before the JSON, published now",
         {},
         3,
         true,
         R"(<b>Notice</b>: x {"id":7,"link":"http:\/\/blog.test\/?p=7"})",
         u"http://blog.test/?p=7"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeFixture fixture;
        fixture.pictures(1, c.failing);
        // With no answer given, the fake's default 201 for post 42 is used.
        if (!c.answer.isEmpty()) {
            fixture.wp.server.on("POST",
                                 QString::fromLatin1(FakeWordPress::postsPath),
                                 FakeResponse::withStatus(201, c.answer));
        }
        const auto engine = ComposeEngine::create();
        composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
        // With the only picture failing, nothing is kept, and the body must then omit
        // featured_media.
        EXPECT_EQ(engine->images().size(), c.failing.isEmpty() ? 1 : 0);
        composeTestRun(engine->publish(fixture.site, c.category, c.publishNow));
        EXPECT_EQ(engine->stage(), ComposeEngine::Stage::done);
        EXPECT_EQ(engine->errorText(), QString());
        ASSERT_TRUE(engine->resultURL());
        EXPECT_EQ(engine->resultURL()->absoluteString(),
                  c.address.startsWith(u'/') ? fixture.wp.origin() + c.address : c.address);
        const QJsonObject body = fixture.postBody();
        EXPECT_EQ(body.value(u"status"), c.publishNow ? u"publish"_s : u"draft"_s);
        EXPECT_EQ(body.contains(u"categories"), c.category.has_value());
        EXPECT_EQ(body.contains(u"featured_media"), c.failing.isEmpty());
    }
}

// Every answer here is a 200. Only JSON with a numeric id, even after leading text, counts as a
// created post; anything else returns to ready with the unreadable-answer error.
TEST(ComposeEngine, OnlyAnAnswerWithANumericIdIsACreatedPost)
{
    const struct
    {
        const char* name;
        QByteArray answer;
        bool publishNow;
        std::optional<QString> address; // absent: a failure; after the origin when it starts with "/"
    } cases[] = {
        {"an HTML page served with 200", "<!DOCTYPE html><html><body>Bienvenue</body></html>", true, std::nullopt},
        {"an empty answer", "", false, std::nullopt},
        {"JSON without id", R"({"code":"ok","link":"https:\/\/blog.test\/?p=9"})", true, std::nullopt},
        {"an id written as text", R"({"id":"42","link":"https:\/\/blog.test\/?p=42"})", true, std::nullopt},
        {"a JSON id, published now",
         R"({"id":42,"link":"https:\/\/blog.test\/?p=42"})",
         true,
         u"https://blog.test/?p=42"_s},
        {"a notice before the JSON",
         R"(<b>Notice</b>: x {"id":7,"link":"x"})",
         false,
         u"/wp-admin/post.php?post=7&action=edit"_s},
        {"a link without scheme", R"({"id":5,"link":"blog.test\/?p=5"})", true, u"https://blog.test/?p=5"_s},
        {"a link that opens nothing", R"x({"id":5,"link":"javascript:alert(1)"})x", true, QString()},
        {"a relative link", R"({"id":5,"link":"\/?p=5"})", true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeFixture fixture;
        fixture.pictures(1, {});
        fixture.wp.server.on("POST",
                             QString::fromLatin1(FakeWordPress::postsPath),
                             FakeResponse::withStatus(200, c.answer));
        const auto engine = ComposeEngine::create();
        composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
        composeTestRun(engine->publish(fixture.site, std::nullopt, c.publishNow));
        if (!c.address) {
            EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
            EXPECT_EQ(engine->errorText(), u"Réponse WordPress illisible"_s);
            EXPECT_FALSE(engine->resultURL());
            continue;
        }
        EXPECT_EQ(engine->stage(), ComposeEngine::Stage::done);
        EXPECT_EQ(engine->errorText(), QString());
        // An empty address means the post was created but its link would open nothing, so there is
        // no result address while the stage is still done.
        if (c.address->isEmpty()) {
            EXPECT_FALSE(engine->resultURL()) << "no button that would open nothing";
            continue;
        }
        ASSERT_TRUE(engine->resultURL());
        EXPECT_EQ(engine->resultURL()->absoluteString(),
                  c.address->startsWith(u'/') ? fixture.wp.origin() + *c.address : *c.address);
    }
}

// The posted content goes through the same sanitizing as articleHtml: the script and iframe go,
// the handlers go, and the link whose scheme hides a tab reference loses its href. The draft kept
// on the engine stays as written.
TEST(ComposeEngine, TheBodyIsPostedWithoutWhatWouldRunInABrowser)
{
    ComposeFixture fixture;
    fixture.article(u"Slug"_s,
                    u"<p onclick=\"steal()\">Un</p><script>fetch('/wp-admin')</script><p>Deux "
                    u"<a href=\"java&#x09;script:alert(1)\" title=\"ok\">lien</a></p>"
                    u"<p>Trois<img src=x onerror=alert(1)></p><iframe src=\"https://evil.test\"></iframe>"_s);
    fixture.pictures(2, {});
    const auto engine = ComposeEngine::create();
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 2));
    ASSERT_EQ(engine->images().size(), 2);
    composeTestRun(engine->publish(fixture.site, std::nullopt, true));
    ASSERT_EQ(engine->stage(), ComposeEngine::Stage::done);
    // Two pictures: the first is featured and the second goes inline, after the second of three
    // paragraph ends.
    const QString second = fixture.wp.origin() + u"/wp-content/uploads/2026/12/slug-2.png"_s;
    EXPECT_EQ(fixture.postBody().value(u"content").toString(),
              u"<p >Un</p><p>Deux <a  title=\"ok\">lien</a></p>"_s + composeTestFigure(second, u"Slug"_s)
                  + u"<p>Trois<img src=x ></p>"_s);
    EXPECT_TRUE(engine->draft()->html.contains(u"<script>"_s)) << "the draft on show is left as written";
}

// A plain http address is refused before anything starts: no stage or status signal is emitted and
// no upload begins.
TEST(ComposeEngine, APlainHttpSiteIsRefusedBeforeAnyUpload)
{
    ComposeFixture fixture;
    fixture.site.urlString = u"http://0.0.0.0:"_s + QString::number(FakeHttpServer::unusedPort());
    // The password is stored, so the refusal comes from the scheme and not from a missing account.
    WordPress::savePassword(fixture.wp.password, fixture.site);
    fixture.pictures(1, {});
    const auto engine = ComposeEngine::create();
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    ASSERT_EQ(engine->stage(), ComposeEngine::Stage::ready);
    QSignalSpy stages(engine.get(), &ComposeEngine::stageChanged);
    QSignalSpy details(engine.get(), &ComposeEngine::statusDetailChanged);
    composeTestRun(engine->publish(fixture.site, std::nullopt, true));
    EXPECT_EQ(engine->errorText(),
              u"Connexion WordPress refusée : le mot de passe d'application ne part qu'en HTTPS "
              u"— l'adresse du site doit commencer par https://."_s);
    EXPECT_EQ(stages.count(), 0) << "nothing was started";
    EXPECT_EQ(details.count(), 0) << "no upload was begun";
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
}

// The table shows where insertInline places figures. One picture in ten parts goes after the fifth
// end, two go after the fourth and seventh, and with one end or none they are appended. With two
// ends and two pictures, both go after the second end. An empty list changes nothing.
TEST(ComposeEngine, InlinePicturesGoAfterParagraphEndsSpreadThroughTheArticle)
{
    const WPMedia a{1, u"https://b.test/a.png"_s};
    const WPMedia b{2, u"https://b.test/b.png"_s};
    const QString fa = composeTestFigure(a.sourceURL, u"T"_s);
    const QString fb = composeTestFigure(b.sourceURL, u"T"_s);
    const QString nine = composeTestNineParagraphs();
    const auto after = [&nine](const QString& paragraph, const QString& figure) {
        QString html = nine;
        // The figure goes right after the paragraph, at its index plus its length.
        return html.insert(html.indexOf(paragraph) + paragraph.size(), figure);
    };
    const struct
    {
        const char* name;
        QList<WPMedia> media;
        QString html;
        QString expected;
    } cases[] = {
        {"one inline picture in ten parts: after the 5th end", {a}, nine, after(u"<p>5</p>"_s, fa)},
        {"two in ten parts: after the 4th and the 7th",
         {a, b},
         nine,
         after(u"<p>4</p>"_s, fa).insert(after(u"<p>4</p>"_s, fa).indexOf(u"<p>7</p>"_s) + 8, fb)},
        {"one paragraph end: appended in order", {a, b}, u"<p>x</p> tail"_s, u"<p>x</p> tail"_s + fa + fb},
        {"no paragraph end", {a}, u"plain"_s, u"plain"_s + fa},
        {"exactly two ends with two pictures: both after the second",
         {a, b},
         u"<p>x</p><p>y</p>z"_s,
         u"<p>x</p><p>y</p>"_s + fa + fb + u"z"_s},
        {"nothing to place", {}, nine, nine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComposeEngine::insertInline(c.media, c.html, u"T"_s), c.expected);
    }
    // Both the address and the alt text are escaped: & becomes &amp;, double quotes &quot;, and
    // the angle brackets &lt; and &gt;.
    EXPECT_EQ(ComposeEngine::insertInline({WPMedia{3, u"https://b.test/a.png?x=1&y=\"2\""_s}},
                                          u"<p>x</p>"_s,
                                          u"Tom & \"Jerry\" <3>"_s),
              u"<p>x</p>"_s
                  + composeTestFigure(u"https://b.test/a.png?x=1&amp;y=&quot;2&quot;"_s,
                                      u"Tom &amp; &quot;Jerry&quot; &lt;3&gt;"_s));
}

// With no user name, publish only sets errorText: one errorText signal, one overall change and no
// stage change or request. A second identical failure emits nothing, since the text is equal.
TEST(ComposeEngine, WithoutAnAccountOnlyTheErrorChangesAndAnEqualValueIsNotSignalled)
{
    ComposeFixture fixture;
    fixture.pictures(1, {});
    const auto engine = ComposeEngine::create();
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    ASSERT_EQ(engine->stage(), ComposeEngine::Stage::ready);

    // Clearing the user name alone is enough for the account to count as missing.
    fixture.site.wpUsername = QString();
    QSignalSpy errors(engine.get(), &ComposeEngine::errorTextChanged);
    QSignalSpy stages(engine.get(), &ComposeEngine::stageChanged);
    QSignalSpy all(engine.get(), &ComposeEngine::changed);
    composeTestRun(engine->publish(fixture.site, 5, false));
    EXPECT_EQ(engine->errorText(), u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s);
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
    EXPECT_EQ(errors.count(), 1);
    composeTestRun(engine->publish(fixture.site, 5, false));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(stages.count(), 0);
    EXPECT_EQ(all.count(), 1);
    EXPECT_EQ(fixture.wp.server.requestCount(), 0);

    // The draft is signalled at every assignment, even of an equal article.
    QSignalSpy drafts(engine.get(), &ComposeEngine::draftChanged);
    QSignalSpy images(engine.get(), &ComposeEngine::imagesChanged);
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(images.count(), 2); // emptied for the new article, then its picture
}

// statusDetail reads "i / 3" just before upload i and is cleared after the last one. The media
// requests counted at each change show that every upload waits for the one before it.
TEST(ComposeEngine, UploadsGoOneAfterAnotherWithTheirProgress)
{
    ComposeFixture fixture;
    fixture.pictures(3, {});
    const auto engine = ComposeEngine::create();
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 3));
    ASSERT_EQ(engine->images().size(), 3);

    QStringList details;
    QList<qsizetype> uploadsDone;
    // Records how many media uploads the fake has received at each detail change.
    QObject::connect(engine.get(), &ComposeEngine::statusDetailChanged, [&] {
        details.append(engine->statusDetail());
        uploadsDone.append(fixture.wp.requestsTo(FakeWordPress::mediaPath).size());
    });
    composeTestRun(engine->publish(fixture.site, std::nullopt, false));
    EXPECT_EQ(details, (QStringList{u"1 / 3"_s, u"2 / 3"_s, u"3 / 3"_s, QString()}));
    EXPECT_EQ(uploadsDone, (QList<qsizetype>{0, 1, 2, 3}));
    EXPECT_EQ(fixture.postBody().value(u"featured_media"), 125);
    // Three kept pictures: one is featured and two are placed inline.
    EXPECT_EQ(fixture.postBody().value(u"content").toString().count(u"<figure"_s), 2);
}

// With no earlier draft, a writer failure returns to idle. Once a draft exists, a later failure
// keeps it and its picture on show in the ready stage, with the error set.
TEST(ComposeEngine, AWriterFailureKeepsAnEarlierDraftOnShow)
{
    ComposeFixture fixture;
    fixture.pictures(1, {});
    const auto engine = ComposeEngine::create();

    // A 500 from the writer's messages path makes generation fail.
    fixture.writer.server.on("POST", u"/v1/messages"_s, FakeResponse::withStatus(500, "{}"));
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::idle);
    EXPECT_FALSE(engine->errorText().isEmpty());

    fixture.article(u"Premier"_s, u"<p>a</p>"_s);
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    EXPECT_EQ(engine->errorText(), QString());
    fixture.writer.server.on("POST", u"/v1/messages"_s, FakeResponse::withStatus(500, "{}"));
    composeTestRun(engine->generate(fixture.site, u"Sujet"_s, QString(), 1));
    EXPECT_EQ(engine->stage(), ComposeEngine::Stage::ready);
    ASSERT_TRUE(engine->draft());
    EXPECT_EQ(engine->draft()->title, u"Premier"_s);
    EXPECT_EQ(engine->images().size(), 1);
    EXPECT_FALSE(engine->errorText().isEmpty());
}

// Pictures take 300 ms each, and three in flight at once shows they are drawn together. After the
// caller's pointer is reset, the running generation still keeps the engine alive until it
// finishes.
TEST(ComposeEngine, PicturesAreDrawnTogetherAndAGenerationOutlivesItsSheet)
{
    ComposeFixture fixture;
    fixture.pictures(3, {}, std::chrono::milliseconds(300));
    auto engine = ComposeEngine::create();
    const std::weak_ptr<ComposeEngine> watched = engine;
    QCoro::Task<> generation = engine->generate(fixture.site, u"Sujet"_s, QString(), 3);
    engine.reset(); // the sheet closes while the article is being written
    EXPECT_FALSE(watched.expired());
    composeTestRun(std::move(generation));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(fixture.service.server.maxInFlight(), 3);
    // The fake picture service is expected to count nine requests in all for three pictures.
    EXPECT_EQ(fixture.service.server.requestCount(), 9);
}
