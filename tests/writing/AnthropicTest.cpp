/*
 * Tests the Anthropic client, which sends system and user text to a fake Messages API and turns
 * the answer into a string or an error. It covers the continuation of paused turns, the headers
 * and compact JSON body of both request kinds, refusals, truncation, HTTP and envelope failures,
 * and transport and parser errors passed through. It also covers how the API key is stored and
 * read. AnthropicFixture stores a key under anthropic.apikey in an in-memory keychain and points a
 * fake engine service at the API endpoint, and repondre sends fixed system and user texts. Replies
 * are built with textBlock, toolBlock and anthropicMessage from the writing fakes.
 */
#include "writing/Anthropic.h"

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
// A keychain holding the Anthropic key and a fake Messages API.
struct AnthropicFixture
{
    // The key defaults to a plain value. Tests pass a padded value to check trimming, or values
    // that apiKey must reject.
    explicit AnthropicFixture(const QByteArray& storedKey = "k")
        : guard(&keychain)
    {
        EXPECT_TRUE(Keychain::save(u"anthropic.apikey"_s, storedKey));
    }

    WriterResult<QString> repondre()
    {
        return fakes::waitForTask(Anthropic::repondre(u"SYS"_s, u"USR"_s));
    }

    // The guard receives this keychain's address in the constructor's initialiser, so the keychain
    // is declared first and outlives the guard.
    MemoryKeychain keychain;
    KeychainGuard guard;
    FakeEngineService service{Endpoint::anthropicApi};
};

QJsonObject message(const QString& role, const QJsonValue& content)
{
    return QJsonObject{{u"role"_s, role}, {u"content"_s, content}};
}
} // namespace

TEST(Anthropic, APausedTurnIsContinuedWithItsContentAtMostFiveTimes)
{
    const QJsonArray firstContent{textBlock(u"Je cherche."_s), toolBlock(u"server_tool_use"_s)};
    const QJsonArray finalContent{textBlock(u"A"_s), toolBlock(u"server_tool_use"_s), textBlock(u"B"_s)};
    const struct
    {
        const char* name;
        int pauses;
        QString expected; // the answer, or the error's text
    } cases[] = {
        {"five pauses then the end", 5, u"B"_s},
        {"a sixth pause", 6, u"API Claude : tour toujours en pause après 5 reprises"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnthropicFixture fixture;
        // The fake server queues a number of paused turns and then one final turn. With 5 pauses,
        // the sixth request receives the end, and the answer is the last text block, B, not A.
        // With 6 pauses, the sixth request is paused again and the call gives up without a seventh
        // request.
        QList<FakeResponse> answers(c.pauses, anthropicMessage(firstContent, u"pause_turn"_s));
        answers.append(anthropicMessage(finalContent, u"end_turn"_s));
        fixture.service.server.onSequence("POST", u"/v1/messages"_s, answers);

        const WriterResult<QString> result = fixture.repondre();
        EXPECT_EQ(result.ok() ? *result : result.errorDescription(), c.expected) << describeOutcome(result);
        ASSERT_EQ(fixture.service.server.requestCount(), 6);
        // Each continuation resends the earlier messages plus the paused assistant content
        // unchanged, so the list grows by one message per pause: two messages in the second body
        // and six in the sixth.
        const QJsonObject second = fixture.service.body(1);
        EXPECT_EQ(second.value(u"messages"),
                  QJsonArray({message(u"user"_s, u"USR"_s), message(u"assistant"_s, firstContent)}));
        EXPECT_EQ(fixture.service.body(5).value(u"messages").toArray().size(), 6);
        // The remaining request fields are resent identically on every continuation.
        for (const char* key : {"model", "max_tokens", "system", "tools", "fallbacks"}) {
            EXPECT_EQ(second.value(QLatin1String(key)), fixture.service.body(0).value(QLatin1String(key))) << key;
        }
    }
}

TEST(Anthropic, RequestsCarryTheTrimmedKeyTheHeadersInOrderAndACompactBody)
{
    // The stored key is padded with a space and a newline, and the header must carry it trimmed.
    AnthropicFixture fixture(" k\n");
    fixture.service.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(u"ok"_s)}, u"end_turn"_s));
    ASSERT_TRUE(fixture.repondre().ok());
    // The article answer from repondre goes out first and the reply draft second, and the cases
    // below index the requests in that order.
    ASSERT_TRUE(fakes::waitForTask(Anthropic::proposerReponse(u"Morvesk"_s, u"Colis"_s, u"[Ana] Où ?"_s)).ok());
    ASSERT_EQ(fixture.service.server.requestCount(), 2);

    const struct
    {
        const char* name;
        QList<QByteArray> headers; // expected in this order
        QByteArray beta;
        QJsonObject body;
    } cases[] = {
        {"an article answer",
         {"Content-Type", "x-api-key", "anthropic-version", "anthropic-beta"},
         "server-side-fallback-2026-07-01",
         QJsonObject{
             {u"model"_s, u"claude-opus-5"_s},
             {u"max_tokens"_s, 16000},
             {u"system"_s, u"SYS"_s},
             {u"messages"_s, QJsonArray{message(u"user"_s, u"USR"_s)}},
             {u"tools"_s,
              QJsonArray{QJsonObject{{u"type"_s, u"web_search_20260209"_s},
                                     {u"name"_s, u"web_search"_s},
                                     {u"max_uses"_s, 6}}}},
             {u"fallbacks"_s, u"default"_s},
         }},
        {"a reply draft",
         {"Content-Type", "x-api-key", "anthropic-version"},
         QByteArray(),
         QJsonObject{
             {u"model"_s, u"claude-opus-5"_s},
             {u"max_tokens"_s, 1200},
             {u"system"_s,
              u"Tu rédiges une proposition de réponse pour le service d'assistance de Morvesk.\n"
              "Règles :\n"
              "— Réponds dans la LANGUE du client, celle de ses messages.\n"
              "— Sois courtois, direct et concret. Pas de formule creuse, pas de flatterie.\n"
              "— Ne promets jamais un délai, un remboursement ni une fonctionnalité : tu ne peux pas les engager.\n"
              "— Si l'information manque pour répondre, pose la question précise qui débloque, et rien d'autre.\n"
              "— N'invente aucun fait technique. Si tu n'es pas sûr, dis ce qui sera vérifié.\n"
              "— N'ajoute NI formule d'appel en tête NI signature : le helpdesk les ajoute lui-même.\n"
              "— Rends uniquement le corps du message, en texte simple, sans balise ni Markdown."_s},
             {u"messages"_s,
              QJsonArray{message(u"user"_s,
                                 u"Objet de la conversation : Colis\n\nÉchanges, du plus ancien au plus récent :\n"
                                 "[Ana] Où ?"_s)}},
         }},
    };
    for (qsizetype i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const FakeRequest request = fixture.service.server.requests().at(i);
        EXPECT_EQ(request.target, "/v1/messages");
        EXPECT_EQ(request.header("x-api-key"), "k");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
        EXPECT_EQ(request.header("anthropic-beta"), c.beta);
        // Keeps only the expected header names, in the order they were sent. Other headers may
        // appear anywhere, but these must come in the listed order.
        QList<QByteArray> order;
        for (const auto& [name, value] : request.headers.fields()) {
            if (c.headers.contains(name)) {
                order.append(name);
            }
        }
        EXPECT_EQ(order, c.headers);
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), c.body);
        // Serialising the parsed body compactly must reproduce the exact bytes sent, so the body
        // carries no extra whitespace.
        EXPECT_EQ(request.body, compactJson(QJsonDocument::fromJson(request.body).object())) << "not compact";
    }
}

TEST(Anthropic, AnswersThatAreNotATextEndInTheirError)
{
    // The 11-byte pattern repeated 182 times is 2002 bytes, cut to 2000. The description keeps
    // only the first 300 bytes after the status.
    const QByteArray longBody = QByteArray("overloaded ").repeated(182).left(2000);
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString expected;
    } cases[] = {
        {"refusal without details",
         anthropicMessage({textBlock(u"Non."_s)}, u"refusal"_s),
         u"Requête déclinée par les garde-fous : sans précision"_s},
        {"refusal with a category only",
         FakeResponse::ok(R"({"content":[],"stop_reason":"refusal","stop_details":{"category":"cyber"}})"),
         u"Requête déclinée par les garde-fous : cyber"_s},
        {"refusal with an explanation",
         FakeResponse::ok(
             R"({"content":[],"stop_reason":"refusal","stop_details":{"category":"cyber","explanation":"Pas ça."}})"),
         u"Requête déclinée par les garde-fous : Pas ça."_s},
        {"truncated",
         anthropicMessage({textBlock(u"Début"_s)}, u"max_tokens"_s),
         u"API Claude : réponse tronquée (max_tokens)"_s},
        {"overloaded",
         FakeResponse::withStatus(529, longBody),
         u"API Claude : HTTP 529 — "_s + QString::fromLatin1(longBody.left(300))},
        {"service error",
         FakeResponse::withStatus(401,
                                  R"({"type":"error","error":{"type":"authentication_error","message":"invalid"}})"),
         u"API Claude : HTTP 401 — {\"type\":\"error\",\"error\":{\"type\":\"authentication_error\",\"message\":"
         "\"invalid\"}}"_s},
        {"body not UTF-8", FakeResponse::withStatus(500, "\xff\xfe"), u"API Claude : HTTP 500 — "_s},
        {"a redirect is not followed",
         FakeResponse::redirect(QUrl(u"http://127.0.0.1:1/v1/messages"_s), 307),
         u"API Claude : HTTP 307 — "_s},
        {"array envelope", FakeResponse::ok("[]"), u"API Claude : enveloppe illisible"_s},
        {"content not an array", FakeResponse::ok(R"({"content":"B"})"), u"API Claude : enveloppe illisible"_s},
        {"content holding a text", FakeResponse::ok(R"({"content":["B"]})"), u"API Claude : enveloppe illisible"_s},
        {"tool blocks only",
         anthropicMessage({toolBlock(u"server_tool_use"_s), toolBlock(u"web_search_tool_result"_s)}, u"end_turn"_s),
         u"Réponse du modèle illisible (JSON attendu)"_s},
        {"text of another type",
         FakeResponse::ok(R"({"content":[{"type":"text","text":3}]})"),
         u"Réponse du modèle illisible (JSON attendu)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnthropicFixture fixture;
        fixture.service.server.on("POST", u"/v1/messages"_s, c.answer);
        const WriterResult<QString> result = fixture.repondre();
        ASSERT_FALSE(result.ok()) << describeOutcome(result);
        EXPECT_TRUE(std::holds_alternative<AnthropicError>(result.error()));
        EXPECT_EQ(result.errorDescription(), c.expected);
        // None of these failures is retried, so each case sends exactly one request.
        EXPECT_EQ(fixture.service.server.requestCount(), 1);
    }
}

TEST(Anthropic, TransportAndParserFailuresPassThroughUnchanged)
{
    AnthropicFixture fixture;
    // A truncated body fails in the parser and, like a closed server, surfaces as a TransportError
    // rather than an AnthropicError.
    fixture.service.server.on("POST", u"/v1/messages"_s, FakeResponse::ok("{\"content\":"));
    const WriterResult<QString> notJson = fixture.repondre();
    ASSERT_FALSE(notJson.ok());
    EXPECT_TRUE(std::holds_alternative<TransportError>(notJson.error()));
    EXPECT_FALSE(notJson.errorDescription().isEmpty());

    fixture.service.server.close();
    const WriterResult<QString> refused = fixture.repondre();
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(std::holds_alternative<TransportError>(refused.error()));
}

TEST(Anthropic, ABlankKeyDeletesTheStoredOneAndNothingIsSentWithoutAKey)
{
    AnthropicFixture fixture;
    fixture.service.server.on("POST", u"/v1/messages"_s, anthropicMessage({textBlock(u"ok"_s)}, u"end_turn"_s));
    // setApiKey trims before storing. A key of only spaces removes the stored entry, after which
    // apiKey reads nullopt.
    Anthropic::setApiKey(u" sk-new\n"_s);
    EXPECT_EQ(Keychain::load(u"anthropic.apikey"_s), QByteArray("sk-new"));
    EXPECT_EQ(Anthropic::apiKey(), u"sk-new"_s);
    Anthropic::setApiKey(u"   "_s);
    EXPECT_EQ(Keychain::load(u"anthropic.apikey"_s), std::nullopt);
    EXPECT_EQ(Anthropic::apiKey(), std::nullopt);

    const WriterResult<QString> results[] = {
        fixture.repondre(),
        fakes::waitForTask(Anthropic::proposerReponse(u"Morvesk"_s, QString(), u"[Ana] Bonjour"_s)),
    };
    // With no key, neither call reaches the server, and both fail with missingKey.
    EXPECT_EQ(fixture.service.server.requestCount(), 0);
    for (const WriterResult<QString>& result : results) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), WriterError(AnthropicError::missingKey()));
        // The text is chosen when it is shown, in the language in force then.
        AppSettings::shared().setLanguageChoice(u"de"_s);
        EXPECT_EQ(result.errorDescription(), u"Anthropic-API-Schlüssel fehlt — in den Einstellungen eintragen."_s);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        EXPECT_EQ(result.errorDescription(), u"Clé API Anthropic manquante — à renseigner dans les Réglages."_s);
    }
}

TEST(Anthropic, AStoredKeyThatIsNotUtf8OrBlankCountsAsNone)
{
    // Both stored values, matching the two conditions in the test name, make apiKey return
    // nullopt.
    for (const QByteArray& stored : {QByteArray("\xff\xfe"), QByteArray(" \n\t")}) {
        AnthropicFixture fixture(stored);
        EXPECT_EQ(Anthropic::apiKey(), std::nullopt);
    }
}

TEST(Anthropic, AReplyDraftJoinsEveryTextAndTrimsIt)
{
    // Every text block is concatenated in order, other block types are skipped, and the result is
    // trimmed. The leading newline and spaces and the trailing newline go, while the space between
    // the two texts stays. With no text the draft is an empty success, and an empty subject leaves
    // its label followed directly by the blank line.
    const struct
    {
        const char* name;
        QJsonArray content;
        QString sujet;
        QString expectedReply;
        QString expectedUserMessage;
    } cases[] = {
        {"two texts",
         QJsonArray{textBlock(u"\n  Bonjour,"_s), toolBlock(u"thinking"_s), textBlock(u" voici la réponse.\n"_s)},
         u"Commande 12"_s,
         u"Bonjour, voici la réponse."_s,
         u"Objet de la conversation : Commande 12\n\nÉchanges, du plus ancien au plus récent :\n[Ana] Où ?"_s},
        {"no text",
         QJsonArray{toolBlock(u"thinking"_s)},
         u"X"_s,
         QString(),
         u"Objet de la conversation : X\n\nÉchanges, du plus ancien au plus récent :\n[Ana] Où ?"_s},
        {"empty subject",
         QJsonArray{textBlock(u"Oui."_s)},
         QString(),
         u"Oui."_s,
         u"Objet de la conversation : \n\nÉchanges, du plus ancien au plus récent :\n[Ana] Où ?"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnthropicFixture fixture;
        // stop_reason is not read: even a pause gives the text as it is
        fixture.service.server.on("POST", u"/v1/messages"_s, anthropicMessage(c.content, u"pause_turn"_s));
        const WriterResult<QString> result =
            fakes::waitForTask(Anthropic::proposerReponse(u"Morvesk"_s, c.sujet, u"[Ana] Où ?"_s));
        ASSERT_TRUE(result.ok()) << describeOutcome(result);
        EXPECT_EQ(*result, c.expectedReply);
        ASSERT_EQ(fixture.service.server.requestCount(), 1);
        EXPECT_EQ(fixture.service.body(0).value(u"messages"), QJsonArray{message(u"user"_s, c.expectedUserMessage)});
    }
}
