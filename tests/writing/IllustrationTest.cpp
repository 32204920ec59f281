/*
 * Tests the illustration pipeline: storing the key, writing the image prompt, judging a picture,
 * drawing it with a fallback to a local Draw Things server, and the full illustrer loop. Each
 * fixture installs an in-memory keychain through KeychainGuard and a fake DeepInfra service
 * answering the chat and image paths. It also starts a loopback Draw Things server preloaded with
 * a noise PNG, so a fallback is recognised by its bytes. As the assertions show, illustrer runs
 * each attempt as chat for a prompt, then the image, then chat for a verdict. It makes up to three
 * attempts, each steered by the judge's previous remark.
 */
#include "writing/Illustration.h"

#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"
#include "writing/WritingFakes.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

// setApiKey trims only the ends, keeping inner tabs and accents. A blank or null input removes the
// key instead of storing an empty one.
TEST(Illustration, ApiKeyIsStoredTrimmedAndABlankOneDeletesIt)
{
    struct Case
    {
        QString saisie;
        std::optional<QByteArray> stockee;
    };
    const Case cases[] = {
        {u" k-1\n"_s, QByteArray("k-1")},
        {u"clé\tà espaces"_s, QByteArray("clé\tà espaces")},
        {u" \n\t"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie.toStdString());
        MemoryKeychain keychain;
        KeychainGuard guard(&keychain);
        // A prior key is saved first, so a blank input has something to delete. It also shows that
        // a new key replaces the old one, leaving one account rather than two.
        ASSERT_TRUE(Keychain::save(u"deepinfra.apikey"_s, "ancienne"));
        Illustration::setApiKey(c.saisie);
        EXPECT_EQ(Keychain::load(u"deepinfra.apikey"_s), c.stockee);
        EXPECT_EQ(Keychain::tousLesComptes().size(), c.stockee ? 1 : 0);
    }
}

namespace
{
// These are the service paths for the chat model and for the image model. The tests compare them
// with request paths and use them to register answers.
const QString illustrationChat = QStringLiteral("/v1/openai/chat/completions");
const QString illustrationImage = QStringLiteral("/v1/inference/black-forest-labs/FLUX-2-klein-4b");

/// A real PNG of noise, well over the service's smallest picture.
QByteArray noisePng(quint32 seed)
{
    // Random pixels barely compress, so the PNG is large. The drawing test relies on this and
    // asserts it exceeds 4,097 bytes. The same seed always gives the same bytes.
    QImage image(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, random.generate());
        }
    }
    QByteArray bytes;
    // The QBuffer writes straight into `bytes`, which is returned once the PNG is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeResponse chatAnswer(const QString& content)
{
    const QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, content}};
    // Wraps the text in a chat completion envelope, choices[0].message.content, which is where the
    // pipeline reads the model's text.
    return FakeResponse::ok(compactJson(QJsonObject{{u"choices"_s, QJsonArray{QJsonObject{{u"message"_s, message}}}}}));
}

FakeResponse promptAnswer(const QString& prompt)
{
    // The alt is "Alt of " plus the prompt, so a test can tell which prompt's alt was kept.
    return chatAnswer(
        QString::fromUtf8(compactJson(QJsonObject{{u"prompt"_s, prompt}, {u"alt"_s, u"Alt of "_s + prompt}})));
}

FakeResponse verdictAnswer(qint64 grade, const QString& described, const QStringList& problems = {})
{
    // The "Sure. " lead-in makes the verdict reader find the JSON object inside surrounding prose.
    return chatAnswer(
        u"Sure. "_s
        + QString::fromUtf8(compactJson(QJsonObject{{u"described"_s, described},
                                                    {u"relevance"_s, grade},
                                                    {u"problems"_s, QJsonArray::fromStringList(problems)}})));
}

FakeResponse imageAnswer(const QByteArray& picture)
{
    return FakeResponse::ok(compactJson(
        QJsonObject{{u"images"_s, QJsonArray{u"data:image/png;base64,"_s + QString::fromLatin1(picture.toBase64())}}}));
}

/// The text the prompt writer received in the request at `index`.
QString promptWriterMessage(const FakeEngineService& service, qsizetype index)
{
    // This reads the first message's content as a string. That only fits prompt-writer requests,
    // because the judge's content is an array.
    return service.body(index).value(u"messages").toArray().at(0).toObject().value(u"content").toString();
}

// The image service with its key, and a Draw Things server behind it.
struct IllustrationFixture
{
    // A null key stores nothing, while a blank one such as " \n" is stored as given. This lets the
    // tests check that a blank stored key counts as no key.
    explicit IllustrationFixture(const QByteArray& key = "k")
        : guard(&keychain)
    {
        if (!key.isNull()) {
            EXPECT_TRUE(Keychain::save(u"deepinfra.apikey"_s, key));
        }
        EXPECT_TRUE(drawThings.listen());
        AppSettings::shared().setDrawThingsURL(drawThings.baseUrl().toString());
        // Each fallback returns drawThingsPng, which differs from any picture the service answers
        // with.
        drawThings.on("POST", u"/sdapi/v1/txt2img"_s, imageAnswer(drawThingsPng));
    }

    /// The paths of the requests the service received, in order.
    QStringList paths() const
    {
        QStringList paths;
        for (const FakeRequest& request : service.server.requests()) {
            paths.append(QString::fromUtf8(request.path()));
        }
        return paths;
    }

    // Members are built in declaration order, so the keychain exists before the guard takes its
    // address. drawThingsPng is only read in the constructor body, after every member is built.
    MemoryKeychain keychain;
    KeychainGuard guard;
    FakeEngineService service{Endpoint::deepInfra};
    FakeHttpServer drawThings;
    QByteArray drawThingsPng = noisePng(99);
};
} // namespace

TEST(Illustration, APictureAcceptedAtOnceCostsThreeRequests)
{
    // The key is stored padded, yet every request carries "Bearer k-1", so it is trimmed when
    // read.
    IllustrationFixture fixture(" k-1\n");
    const QByteArray picture = noisePng(1);
    fixture.service.server.onSequence(
        "POST",
        illustrationChat,
        {promptAnswer(u"a harbour at dusk, no text"_s), verdictAnswer(8, u"A harbour at dusk."_s)});
    fixture.service.server.on("POST", illustrationImage, imageAnswer(picture));

    // The callback gets one line per attempt in the form "attempt — grade/10 · described".
    QStringList journal;
    const IllustrationResult<Illustration::ImageRetenue> result = fakes::waitForTask(
        Illustration::illustrer(u"Le port"_s, u"<p>Un article.</p>"_s, QString(), [&journal](const QString& line) {
            journal.append(line);
        }));
    ASSERT_TRUE(result.ok()) << result.errorDescription().toStdString();
    EXPECT_EQ(result->png, picture);
    EXPECT_EQ(result->alt, u"Alt of a harbour at dusk, no text"_s);
    // A grade of 8 with no problems is accepted on the first attempt, so only three requests are
    // made.
    EXPECT_EQ(result->verdict, (VerdictImage{8, u"A harbour at dusk."_s, {}}));
    EXPECT_EQ(journal, QStringList{u"1 — 8/10 · A harbour at dusk."_s});

    ASSERT_EQ(fixture.paths(), (QStringList{illustrationChat, illustrationImage, illustrationChat}));
    for (const FakeRequest& request : fixture.service.server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer k-1");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
    const QJsonObject writer = fixture.service.body(0);
    EXPECT_EQ(writer.value(u"model"), u"mistralai/Mistral-Small-3.2-24B-Instruct-2506"_s);
    EXPECT_EQ(writer.value(u"temperature"), 0.2);
    EXPECT_EQ(writer.value(u"max_tokens"), 500);
    EXPECT_EQ(writer.value(u"chat_template_kwargs"), (QJsonObject{{u"enable_thinking"_s, false}}));
    // The prompt writer gets a single message that holds both the instruction and the article.
    EXPECT_EQ(writer.value(u"messages").toArray().size(), 1);
    // The image request sends only the prompt, the size and one image.
    EXPECT_EQ(fixture.service.body(1),
              (QJsonObject{{u"prompt"_s, u"a harbour at dusk, no text"_s},
                           {u"width"_s, 1152},
                           {u"height"_s, 768},
                           {u"num_images"_s, 1}}));
    const QJsonObject judge = fixture.service.body(2);
    EXPECT_EQ(judge.value(u"model"), u"Qwen/Qwen3-VL-30B-A3B-Instruct"_s);
    EXPECT_EQ(judge.value(u"temperature"), 0.1);
    EXPECT_EQ(judge.value(u"max_tokens"), 400);
    // The judge's message carries two parts, in order: the picture as a PNG data URL, then the
    // grading instruction naming the title.
    const QJsonArray content = judge.value(u"messages").toArray().at(0).toObject().value(u"content").toArray();
    ASSERT_EQ(content.size(), 2);
    EXPECT_EQ(content.at(0).toObject(),
              (QJsonObject{
                  {u"type"_s, u"image_url"_s},
                  {u"image_url"_s,
                   QJsonObject{{u"url"_s, u"data:image/png;base64,"_s + QString::fromLatin1(picture.toBase64())}}}}));
    EXPECT_EQ(
        content.at(1).toObject().value(u"text").toString(),
        u"This image illustrates an article titled: «Le port». Answer strictly as JSON: {\"described\": \"one sentence "
        "on what you actually SEE\", \"relevance\": 0-10 integer, \"problems\": [\"wrong subject\" | \"garbled text\" "
        "| "
        "\"distorted hands\" | \"impossible geometry\" | \"watermark\" | \"too abstract\"]}.\nBe strict. Judge the "
        "MAIN "
        "SUBJECT OF THE FRAME, not the background: an aircraft glimpsed through a window does NOT make an office scene "
        "relevant — that scores 3. A generic photo that does not evoke THIS subject scores below 6. Also judge whether "
        "the people shown fit the subject: wrong age, wrong role or wrong mood is a mismatch, however well the photo "
        "is "
        "made."_s);
    // Draw Things is not called when the service returns a usable picture.
    EXPECT_EQ(fixture.drawThings.requestCount(), 0);
}

// A grade of 6 without problems is rejected, while 7 without problems is kept. Any listed problem
// rejects even a 9. Nine requests are made in both cases, since acceptance here comes only at the
// third attempt.
TEST(Illustration, EachAttemptIsSteeredByTheJudgesRemarkAndThreeFailuresAreARejection)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    const struct
    {
        const char* name;
        QList<std::tuple<qint64, QString, QStringList>> verdicts;
        QStringList remarks; // the end of the 2nd and 3rd prompt-writer messages
        QString outcome;     // the kept picture's grade, or the error's text
    } cases[] = {
        {"grades 5, 6, 6",
         {{5, u"d1"_s, {}}, {6, u"d2"_s, {}}, {6, u"d3"_s, {}}},
         {u"«d1 — not specific enough». Write a DIFFERENT prompt that fixes exactly that."_s,
          u"«d2 — not specific enough». Write a DIFFERENT prompt that fixes exactly that."_s},
         u"Aucune illustration convaincante après trois essais — rien n'a été posé (6/10) — d2"_s},
        {"a watermark, then two problems, then a good one",
         {{7, u"d1"_s, {u"watermark"_s}}, {9, u"d2"_s, {u"garbled text"_s, u"distorted hands"_s}}, {7, u"d3"_s, {}}},
         {u"«d1 — watermark». Write a DIFFERENT prompt that fixes exactly that."_s,
          u"«d2 — garbled text, distorted hands». Write a DIFFERENT prompt that fixes exactly that."_s},
         u"7"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IllustrationFixture fixture;
        QList<FakeResponse> chat;
        QStringList expectedJournal;
        int attempt = 0;
        for (const auto& [grade, described, problems] : c.verdicts) {
            // Each attempt takes two chat answers in order, the prompt and then the verdict. The
            // image path is answered separately.
            chat.append(promptAnswer(u"prompt "_s + QString::number(++attempt)));
            chat.append(verdictAnswer(grade, described, problems));
            expectedJournal.append(QString::number(attempt) + u" — "_s + QString::number(grade) + u"/10 · "_s
                                   + described);
        }
        fixture.service.server.onSequence("POST", illustrationChat, chat);
        fixture.service.server.on("POST", illustrationImage, imageAnswer(noisePng(2)));

        QStringList journal;
        const IllustrationResult<Illustration::ImageRetenue> result = fakes::waitForTask(
            Illustration::illustrer(u"Titre"_s, u"Corps"_s, u"Focus"_s, [&journal](const QString& line) {
                journal.append(line);
            }));
        EXPECT_EQ(result.ok() ? QString::number(result->verdict.note) : result.errorDescription(), c.outcome);
        EXPECT_EQ(journal, expectedJournal);
        ASSERT_EQ(fixture.service.server.requestCount(), 9);
        // Requests 0, 3 and 6 are the prompt-writer calls, since each attempt costs chat, image
        // and chat. Only the first has no earlier remark.
        EXPECT_FALSE(promptWriterMessage(fixture.service, 0).contains(u"A previous attempt"_s));
        EXPECT_TRUE(promptWriterMessage(fixture.service, 3).endsWith(c.remarks.at(0)));
        EXPECT_TRUE(promptWriterMessage(fixture.service, 6).endsWith(c.remarks.at(1)))
            << promptWriterMessage(fixture.service, 6).right(120).toStdString();
        // Request 4 is the second attempt's image call, and it must carry the second prompt.
        EXPECT_EQ(fixture.service.body(4).value(u"prompt"), u"prompt 2"_s);
    }
}

TEST(Illustration, ThePromptWriterReadsTheTitleFocusAndReducedArticle)
{
    // The instruction is fixed text ending in "TITLE: ". The title, an optional FOCUS line and the
    // reduced article follow it.
    const QString instruction =
        u"You write prompts for a text-to-image model illustrating an article.\n"
        "Read the article and describe ONE concrete, photographable scene that a reader of this article would "
        "recognise as "
        "its subject.\n"
        "Rules:\n"
        "- English only; one paragraph, 40 to 60 words;\n"
        "- a real scene with real objects and people at work. Never an abstract concept, never a diagram, never a "
        "chart, "
        "never a desk with a pen on a document;\n"
        "- illustrate the article's MAIN subject, not a secondary detail it happens to mention;\n"
        "- specify light and moment (night, dusk, low visibility, overcast) — it carries the mood;\n"
        "- end with: photographic, cinematic, no text;\n"
        "- the model CANNOT write legible text: never ask for words, labels, signs or numbers.\n"
        "Answer strictly as JSON: {\"prompt\": \"...\", \"alt\": \"one sentence in English describing the image for a "
        "screen reader\"}\n"
        "\n"
        "TITLE: "_s;
    // Flags are one character each: the cut counts what the reader sees, never splitting one.
    const QString longArticle = u"<p>"_s + u"🇫🇷"_s.repeated(3499) + u"<br/>🇩🇪🇩🇪</p>"_s;
    const struct
    {
        const char* name;
        QString focus;
        QString article;
        QString expectedTail;
    } cases[] = {
        {"with a focus",
         u"the crew"_s,
         u"<h2 class=\"t\">Nuit\u00A0au</h2>\n\t<p>port\u2003\u2003de  Brest</p>"_s,
         u"Le phare\nFOCUS: the crew\n\nARTICLE:  Nuit au port de Brest "_s},
        {"without a focus", QString(), u"Texte"_s, u"Le phare\n\n\nARTICLE: Texte"_s},
        {"cut at 3,500 characters", QString(), longArticle, u"Le phare\n\n\nARTICLE:  "_s + u"🇫🇷"_s.repeated(3499)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IllustrationFixture fixture;
        fixture.service.server.on("POST", illustrationChat, promptAnswer(u"p"_s));
        const IllustrationResult<Illustration::ConsigneImage> prompt =
            fakes::waitForTask(Illustration::consigne(u"Le phare"_s, c.article, QString(), c.focus));
        ASSERT_TRUE(prompt.ok()) << prompt.errorDescription().toStdString();
        EXPECT_EQ(promptWriterMessage(fixture.service, 0), instruction + c.expectedTail);
    }
}

TEST(Illustration, AnswersAreReadFromTheFirstObjectOfTheModelsText)
{
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString expected; // "prompt | alt", or the error's text
    } cases[] = {
        {"a reasoning block dropped",
         chatAnswer(u"<think>\n{\"prompt\": \"no\"}\n</think>\nVoici : {\"prompt\": \"P\", \"alt\": \"A\"} "_s),
         u"P | A"_s},
        {"no alt", chatAnswer(u"{\"prompt\": \"P\", \"alt\": 3}"_s), u"P | "_s},
        {"two objects",
         chatAnswer(u"{\"prompt\": \"P\"} {\"prompt\": \"Q\"}"_s),
         u"Service d'images : consigne d'image illisible"_s},
        {"an empty prompt", chatAnswer(u"{\"prompt\": \"\"}"_s), u"Service d'images : consigne d'image illisible"_s},
        {"a prompt that is not text",
         chatAnswer(u"{\"prompt\": [\"P\"]}"_s),
         u"Service d'images : consigne d'image illisible"_s},
        {"no choice", FakeResponse::ok(R"({"choices":[]})"), u"Service d'images : consigne d'image illisible"_s},
        {"status 201",
         FakeResponse::withStatus(201, R"({"choices":[]})"),
         u"Service d'images : HTTP 201 — {\"choices\":[]}"_s},
        {"status 500, the body cut",
         FakeResponse::withStatus(500, QByteArray(300, 'e')),
         u"Service d'images : HTTP 500 — "_s + QString(160, u'e')},
        {"JSON that is not an object", FakeResponse::ok("[1]"), u"Service d'images : JSON attendu"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IllustrationFixture fixture;
        fixture.service.server.on("POST", illustrationChat, c.answer);
        const IllustrationResult<Illustration::ConsigneImage> prompt =
            fakes::waitForTask(Illustration::consigne(u"T"_s, u"C"_s, QString(), QString()));
        EXPECT_EQ(prompt.ok() ? prompt->prompt + u" | "_s + prompt->alt : prompt.errorDescription(), c.expected);
    }

    // A body that fails to parse yields the parser's generic Error, not an image-service error.
    IllustrationFixture fixture;
    fixture.service.server.on("POST", illustrationChat, FakeResponse::ok("{not json"));
    const IllustrationResult<Illustration::ConsigneImage> unparsable =
        fakes::waitForTask(Illustration::consigne(u"T"_s, u"C"_s, QString(), QString()));
    ASSERT_FALSE(unparsable.ok());
    EXPECT_TRUE(std::holds_alternative<Error>(unparsable.failure())) << "the parser's own error, passed on";
}

// The grade must be a JSON integer. A quoted or fractional grade reads as 0, while 12 is kept
// unclamped. A missing "described" reads as empty. A problems value that is not a list, or a list
// holding a number, yields no problems.
TEST(Illustration, TheVerdictTakesOnlyAnIntegerGradeAndAListOfTexts)
{
    const struct
    {
        const char* name;
        QString content;
        QString expected; // "grade | seen | problems", or the error's text
    } cases[] = {
        {"complete",
         u"{\"described\": \"A boat\", \"relevance\": 7, \"problems\": [\"watermark\"]}"_s,
         u"7 | A boat | watermark"_s},
        {"a grade in quotes", u"{\"described\": \"A boat\", \"relevance\": \"7\"}"_s, u"0 | A boat | "_s},
        {"a fractional grade", u"{\"relevance\": 7.5, \"problems\": \"none\"}"_s, u"0 |  | "_s},
        {"a grade out of range", u"{\"relevance\": 12, \"problems\": [\"a\", 2]}"_s, u"12 |  | "_s},
        {"no object", u"I cannot judge this."_s, u"Service d'images : verdict illisible"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IllustrationFixture fixture;
        fixture.service.server.on("POST", illustrationChat, chatAnswer(c.content));
        const IllustrationResult<VerdictImage> verdict = fakes::waitForTask(Illustration::juger(noisePng(3), u"S"_s));
        EXPECT_EQ(verdict.ok()
                      ? QString::number(verdict->note) + u" | "_s + verdict->vu + u" | "_s + verdict->defauts.join(u',')
                      : verdict.errorDescription(),
                  c.expected);
    }
}

// The service's picture is kept only if it decodes and exceeds 4,096 bytes; anything else falls
// back to Draw Things. Its Base64 must be unbroken, unlike Draw Things's lenient reading. A blank
// or absent key skips the service entirely.
TEST(Illustration, DrawingFallsBackToDrawThingsUnlessTheServiceGivesARealPicture)
{
    const QByteArray big = noisePng(4);
    // The cut cases below only take bytes off if the picture is longer than 4,097 bytes.
    ASSERT_GT(big.size(), 4097);
    const struct
    {
        const char* name;
        QByteArray key; // null: none stored
        FakeResponse answer;
        QByteArray expected;
        qsizetype serviceRequests;
    } cases[] = {
        {"a PNG from the service", "k", imageAnswer(big), big, 1},
        {"4,097 bytes are enough", "k", imageAnswer(big.left(4097)), big.left(4097), 1},
        {"4,096 bytes are not", "k", imageAnswer(big.left(4096)), QByteArray(), 1},
        {"bare Base64",
         "k",
         FakeResponse::ok(compactJson(QJsonObject{{u"images"_s, QJsonArray{QString::fromLatin1(big.toBase64())}}})),
         big,
         1},
        {"Base64 with a line break: strict here",
         "k",
         FakeResponse::ok(compactJson(
             QJsonObject{{u"images"_s, QJsonArray{QString::fromLatin1(big.toBase64()).insert(76, u"\n"_s)}}})),
         QByteArray(),
         1},
        {"no images", "k", FakeResponse::ok(R"({"images":[]})"), QByteArray(), 1},
        {"an error status", "k", FakeResponse::withStatus(503), QByteArray(), 1},
        {"a blank key: straight to Draw Things", " \n", imageAnswer(big), QByteArray(), 0},
        {"no key", QByteArray(), imageAnswer(big), QByteArray(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IllustrationFixture fixture(c.key);
        fixture.service.server.on("POST", illustrationImage, c.answer);
        const IllustrationResult<QByteArray> picture =
            fakes::waitForTask(Illustration::dessiner(u"a boat"_s, 1152, 768));
        ASSERT_TRUE(picture.ok()) << picture.errorDescription().toStdString();
        // A null expected value marks the cases answered by Draw Things.
        const bool fromDrawThings = c.expected.isNull();
        EXPECT_EQ(*picture, fromDrawThings ? fixture.drawThingsPng : c.expected);
        EXPECT_EQ(fixture.drawThings.requestCount(), fromDrawThings ? 1 : 0);
        EXPECT_EQ(fixture.service.server.requestCount(), c.serviceRequests);
    }

    // The service's failure is not told: only the local server's.
    IllustrationFixture fixture;
    fixture.service.server.on("POST", illustrationImage, FakeResponse::withStatus(500, "down"));
    fixture.drawThings.on("POST", u"/sdapi/v1/txt2img"_s, FakeResponse::withStatus(500));
    const IllustrationResult<QByteArray> failed = fakes::waitForTask(Illustration::dessiner(u"a boat"_s, 1152, 768));
    ASSERT_FALSE(failed.ok());
    // The service's 500 "down" is not reported; the error text is Draw Things's own.
    EXPECT_TRUE(failed.errorDescription().startsWith(u"DrawThings injoignable : HTTP 500. "_s))
        << failed.errorDescription().toStdString();
}

TEST(Illustration, AMissingKeyStopsTheIllustrationAtItsFirstStep)
{
    const char* const languages[] = {"fr", "en", "es", "de"};
    const QString texts[] = {
        u"Clé API DeepInfra manquante — à renseigner dans les Réglages."_s,
        u"DeepInfra API key missing — set it in Settings."_s,
        u"Falta la clave API de DeepInfra; configúrela en Ajustes."_s,
        u"DeepInfra-API-Schlüssel fehlt — in den Einstellungen hinterlegen."_s,
    };
    // A key of only whitespace makes apiKey() empty, so illustrer fails before either server
    // receives a request.
    IllustrationFixture fixture(" \t\n");
    EXPECT_EQ(Illustration::apiKey(), std::nullopt);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(languages[i]);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(languages[i]));
        const IllustrationResult<Illustration::ImageRetenue> result =
            fakes::waitForTask(Illustration::illustrer(u"T"_s, u"C"_s, QString()));
        EXPECT_EQ(result.errorDescription(), texts[i]);
    }
    EXPECT_EQ(fixture.service.server.requestCount(), 0);
    EXPECT_EQ(fixture.drawThings.requestCount(), 0);
    // localizedDescription can also take the language as an argument rather than from the setting.
    EXPECT_EQ(IllustrationError::rejected(4, u"d"_s).localizedDescription(Language::de),
              u"Nach drei Versuchen keine überzeugende Illustration — nichts angehängt (4/10) — d"_s);
}
