/*
 * Tests DrawThings::generate against a loopback fake HTTP server. Each case builds a fixture that
 * starts the server and writes its address into the shared app settings, padded with whitespace
 * and a trailing slash. The case registers a canned answer for POST /sdapi/v1/txt2img, then waits
 * on the generate task. It then checks the decoded bytes, the JSON body that was sent, or the
 * error. The language choice is also a shared setting, so a test sets it before comparing error
 * texts.
 */
#include "writing/illustration/DrawThings.h"

#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A Draw Things API server on loopback, named by the address setting as a user would type it.
struct DrawThingsFixture
{
    DrawThingsFixture()
    {
        EXPECT_TRUE(server.listen());
        // The leading spaces, trailing slash and newline make generate trim the address and join
        // the path without doubling the slash. The exact target "/sdapi/v1/txt2img" checked below
        // confirms this.
        AppSettings::shared().setDrawThingsURL(u"  "_s + server.baseUrl().toString() + u"/ \n"_s);
    }

    IllustrationResult<QByteArray> generate(const QString& prompt = u"sunset"_s)
    {
        // The width and height given here, 1152 by 768, reappear as "width" and "height" in the
        // expected request body.
        return fakes::waitForTask(DrawThings::generate(prompt, 1152, 768));
    }

    FakeHttpServer server;
};

FakeResponse drawThingsImages(const QJsonArray& images)
{
    // Builds a 200 answer whose compact JSON body is {"images": [...]}, the shape generate reads
    // the picture from.
    return FakeResponse::ok(QJsonDocument(QJsonObject{{u"images"_s, images}}).toJson(QJsonDocument::Compact));
}
} // namespace

TEST(DrawThings, PostsTheTextToImageRequestToTheTrimmedAddress)
{
    // The suffix ", no text" is appended unless the prompt already holds "no text" in any letter
    // case. "A NO TEXT scene" goes out unchanged, while "notext", which has no space, still gets
    // the suffix.
    const struct
    {
        QString prompt;
        QString sent;
    } cases[] = {
        {u"sunset"_s, u"sunset, no text"_s},
        {u"A NO TEXT scene"_s, u"A NO TEXT scene"_s},
        {u"a harbour at dusk, photographic, cinematic, no text"_s,
         u"a harbour at dusk, photographic, cinematic, no text"_s},
        {u"notext"_s, u"notext, no text"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        // A fresh fixture per case gives a new server, so the request count of 1 counts only this
        // case's call.
        DrawThingsFixture fixture;
        // The single image "AQID" is expected back as the three bytes 01 02 03.
        fixture.server.on("POST", u"/sdapi/v1/txt2img"_s, drawThingsImages({u"AQID"_s}));
        const IllustrationResult<QByteArray> picture = fixture.generate(c.prompt);
        ASSERT_TRUE(picture.ok()) << picture.errorDescription().toStdString();
        EXPECT_EQ(*picture, QByteArray("\x01\x02\x03")) << "a few bytes come back as they are";

        ASSERT_EQ(fixture.server.requestCount(), 1);
        const FakeRequest request = fixture.server.requests().first();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/sdapi/v1/txt2img");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        // The local server is called with no Authorization header at all.
        EXPECT_FALSE(request.headers.contains("Authorization"));
        // Only the prompt varies between cases. The steps, cfg_scale and sampler name are fixed
        // values.
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
                  (QJsonObject{{u"prompt"_s, c.sent},
                               {u"steps"_s, 4},
                               {u"cfg_scale"_s, 1.0},
                               {u"width"_s, 1152},
                               {u"height"_s, 768},
                               {u"sampler_name"_s, u"DDIM Trailing"_s}}));
    }
}

TEST(DrawThings, ReadsThePictureLenientlyAndNamesEachFailure)
{
    // The error texts below are compared in French, so the language is chosen first.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    // These are 3,003 bytes, whose Base64 text is long enough to be split at characters 100 and
    // 300 by the second case.
    const QByteArray picture = QByteArray(3000, '\x7f') + "fin";
    const QString base64 = QString::fromLatin1(picture.toBase64());
    // A data URL prefix is dropped and whitespace inside the Base64 is ignored. Any status other
    // than 200 counts as unreachable, even 201 with a valid body. A list whose later entry is a
    // number fails, even though its first entry is readable.
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString expected; // the picture in hexadecimal, or the error's text
    } cases[] = {
        {"a data URL", drawThingsImages({u"data:image/png;base64,"_s + base64}), QString::fromLatin1(picture.toHex())},
        {"Base64 broken by line breaks",
         drawThingsImages({base64.left(100) + u"\r\n"_s + base64.mid(100, 200) + u"\n "_s + base64.mid(300)}),
         QString::fromLatin1(picture.toHex())},
        {"only the first image", drawThingsImages({u"AQID"_s, u"BAUG"_s}), u"010203"_s},
        {"an empty list", drawThingsImages({}), u"DrawThings n'a pas renvoyé d'image lisible"_s},
        {"a list holding a number", drawThingsImages({u"AQID"_s, 4}), u"DrawThings n'a pas renvoyé d'image lisible"_s},
        {"no JSON", FakeResponse::ok("<html></html>"), u"DrawThings n'a pas renvoyé d'image lisible"_s},
        {"500",
         FakeResponse::withStatus(500, "boom"),
         u"DrawThings injoignable : HTTP 500. L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."_s},
        {"201",
         FakeResponse::withStatus(201, R"({"images":["AQID"]})"),
         u"DrawThings injoignable : HTTP 201. L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawThingsFixture fixture;
        fixture.server.on("POST", u"/sdapi/v1/txt2img"_s, c.answer);
        const IllustrationResult<QByteArray> result = fixture.generate();
        // One string comparison covers both outcomes: the picture as hexadecimal, or the error
        // text.
        EXPECT_EQ(result.ok() ? QString::fromLatin1(result->toHex()) : result.errorDescription(), c.expected);
    }
}

TEST(DrawThings, UnreachableNamesTheCauseAndTheHintInTheLanguage)
{
    const struct
    {
        const char* choice;
        QString hint;
    } languages[] = {
        {"fr", u"L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."_s},
        {"en", u"The DrawThings app must be open with its API server enabled (port 7860)."_s},
        {"es", u"La app DrawThings debe estar abierta con su servidor API activado (puerto 7860)."_s},
        {"de", u"Die DrawThings-App muss mit aktiviertem API-Server geöffnet sein (Port 7860)."_s},
    };
    // Only the hint follows the language. The "DrawThings injoignable : HTTP 503." lead and the
    // badURL text are expected in French for every choice.
    for (const auto& l : languages) {
        SCOPED_TRACE(l.choice);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(l.choice));
        DrawThingsFixture fixture;
        fixture.server.on("POST", u"/sdapi/v1/txt2img"_s, FakeResponse::withStatus(503));
        EXPECT_EQ(fixture.generate().errorDescription(), u"DrawThings injoignable : HTTP 503. "_s + l.hint);
        EXPECT_EQ(DrawThingsError::badURL().localizedDescription(), u"Adresse DrawThings invalide (Réglages)"_s);
    }

    // These cases run without a fixture, so the address comes only from each case's own setting.
    const struct
    {
        const char* name;
        QString setting;
        DrawThingsError::Case expected;
    } settings[] = {
        {"empty: only the path is left", QString(), DrawThingsError::Case::unreachable},
        {"nothing listening",
         u"http://127.0.0.1:"_s + QString::number(FakeHttpServer::unusedPort()),
         DrawThingsError::Case::unreachable},
        {"a space in the host", u"http://draw things:7860"_s, DrawThingsError::Case::badURL},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.name);
        AppSettings::shared().setDrawThingsURL(s.setting);
        const IllustrationResult<QByteArray> result = fakes::waitForTask(DrawThings::generate(u"x"_s, 8, 8));
        ASSERT_FALSE(result.ok());
        // failure() is a variant, and the case must hold the DrawThingsError alternative before
        // its `cas` field is compared.
        ASSERT_TRUE(std::holds_alternative<DrawThingsError>(result.failure()));
        EXPECT_EQ(std::get<DrawThingsError>(result.failure()).cas, s.expected)
            << result.errorDescription().toStdString();
    }
}
