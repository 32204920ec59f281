/*
 * Tests OpenAI::repondre against a fake OpenAI API answering POST /v1/responses. The fixture
 * installs an in-memory keychain holding a padded key. The tests check the request body: the model
 * from settings or a default, the system text as instructions, the user text as input, and a
 * web_search tool. They also check how the answer is read from the output items, and what happens
 * without a key.
 */
#include "writing/OpenAI.h"

#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"
#include "writing/WritingFakes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct OpenAIFixture
{
    OpenAIFixture()
        : guard(&keychain)
    {
        // The key is stored with a tab, spaces and a newline, and the header "Bearer sk-o" shows
        // it is trimmed on use.
        EXPECT_TRUE(Keychain::save(u"openai.apikey"_s, "\tsk-o \n"));
    }

    WriterResult<QString> repondre()
    {
        return fakes::waitForTask(OpenAI::repondre(u"SYS"_s, u"USR"_s));
    }

    MemoryKeychain keychain;
    KeychainGuard guard;
    FakeEngineService service{Endpoint::openAiApi};
};

QJsonObject outputMessage(const QJsonArray& parts)
{
    return QJsonObject{{u"type"_s, u"message"_s}, {u"role"_s, u"assistant"_s}, {u"content"_s, parts}};
}

QJsonObject outputText(const QString& text)
{
    return QJsonObject{{u"type"_s, u"output_text"_s}, {u"text"_s, text}};
}
} // namespace

// The model setting is trimmed. A blank or null setting falls back to "gpt-5.1".
TEST(OpenAI, TheRequestNamesTheTrimmedModelOrTheDefaultOne)
{
    const struct
    {
        QString setting;
        QString model;
    } cases[] = {
        {u"  gpt-x\n"_s, u"gpt-x"_s},
        {u"   "_s, u"gpt-5.1"_s},
        {QString(), u"gpt-5.1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        OpenAIFixture fixture;
        AppSettings::shared().setOpenAIModel(c.setting);
        fixture.service.server.on(
            "POST",
            u"/v1/responses"_s,
            FakeResponse::ok(compactJson(QJsonObject{{u"output"_s, QJsonArray{outputMessage({outputText(u"A"_s)})}}})));
        ASSERT_TRUE(fixture.repondre().ok());
        ASSERT_EQ(fixture.service.server.requestCount(), 1);
        const FakeRequest request = fixture.service.server.requests().first();
        EXPECT_EQ(request.target, "/v1/responses");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Authorization"), "Bearer sk-o");
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
                  (QJsonObject{{u"model"_s, c.model},
                               {u"instructions"_s, u"SYS"_s},
                               {u"input"_s, u"USR"_s},
                               {u"tools"_s, QJsonArray{QJsonObject{{u"type"_s, u"web_search"_s}}}}}));
    }
}

// The answer is the last output_text part across message items. Refusal parts and items of other
// types are skipped. Every case makes exactly one request, so no failure is retried.
TEST(OpenAI, TheAnswerIsTheLastOutputTextOfTheMessages)
{
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString expected; // the answer, or the error's text
    } cases[] = {
        {"search call then two messages",
         FakeResponse::ok(compactJson(QJsonObject{
             {u"error"_s, QJsonValue::Null},
             {u"output"_s,
              QJsonArray{QJsonObject{{u"type"_s, u"web_search_call"_s}, {u"status"_s, u"completed"_s}},
                         outputMessage({outputText(u"A"_s)}),
                         outputMessage(
                             {outputText(u"B"_s), QJsonObject{{u"type"_s, u"refusal"_s}, {u"refusal"_s, u"C"_s}}})}}})),
         u"B"_s},
        {"service error in a 200",
         FakeResponse::ok(R"({"error":{"message":"quota"},"output":[]})"),
         u"API ChatGPT : quota"_s},
        {"error message not a text",
         FakeResponse::ok(R"({"error":{"message":3},"output":[{"type":"message","content":[{"type":"output_text",)"
                          R"("text":"A"}]}]})"),
         u"A"_s},
        {"unauthorised",
         FakeResponse::withStatus(401, R"({"error":{"message":"Incorrect API key"}})"),
         u"API ChatGPT : HTTP 401 — {\"error\":{\"message\":\"Incorrect API key\"}}"_s},
        {"array envelope", FakeResponse::ok("[1]"), u"API ChatGPT : enveloppe illisible"_s},
        {"no output", FakeResponse::ok("{}"), u"Réponse du modèle illisible (JSON attendu)"_s},
        {"parts of other types",
         FakeResponse::ok(R"({"output":[{"type":"message","content":[{"type":"refusal","text":"Non"}]},)"
                          R"({"type":"reasoning","content":[{"type":"output_text","text":"X"}]}]})"),
         u"Réponse du modèle illisible (JSON attendu)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAIFixture fixture;
        fixture.service.server.on("POST", u"/v1/responses"_s, c.answer);
        const WriterResult<QString> result = fixture.repondre();
        EXPECT_EQ(result.ok() ? *result : result.errorDescription(), c.expected);
        EXPECT_EQ(fixture.service.server.requestCount(), 1);
    }
}

TEST(OpenAI, WithoutAKeyNothingIsSentAndTheNoticeFollowsTheLanguage)
{
    OpenAIFixture fixture;
    // A blank key deletes the stored one, so repondre sends nothing.
    OpenAI::setApiKey(u" \n"_s);
    EXPECT_EQ(Keychain::load(u"openai.apikey"_s), std::nullopt);
    const WriterResult<QString> result = fixture.repondre();
    EXPECT_EQ(fixture.service.server.requestCount(), 0);
    ASSERT_FALSE(result.ok());
    const std::pair<QString, QString> notices[] = {
        {u"fr"_s, u"Clé API OpenAI manquante — à renseigner dans les Réglages."_s},
        {u"en"_s, u"OpenAI API key missing — set it in Settings."_s},
        {u"es"_s, u"Falta la clave API de OpenAI; configúrela en Ajustes."_s},
        {u"de"_s, u"OpenAI-API-Schlüssel fehlt — in den Einstellungen eintragen."_s},
    };
    // The same failed result gives a different text after each language change, so the notice is
    // worded when read, not when the call failed.
    for (const auto& [language, notice] : notices) {
        AppSettings::shared().setLanguageChoice(language);
        EXPECT_EQ(result.errorDescription(), notice);
    }
}
