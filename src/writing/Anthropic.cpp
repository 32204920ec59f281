/*
 * Calls the Anthropic Messages API with the key stored under one account name, through two entry
 * points. repondre sends a free prompt with a web search tool and loops while the service pauses
 * the turn, sending the paused content back each time; proposerReponse sends one request to draft
 * a support reply under a fixed set of rules. Both read the key before any request and pass each
 * answer through anthropicEnvelope, which turns a bad status or an unreadable body into an error
 * before any text is read.
 */
#include "writing/Anthropic.h"

#include "platform/net/Endpoints.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "writing/EngineHttp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace
{
constexpr auto anthropicModel = "claude-opus-5";
constexpr int anthropicMaxContinuations = 5;

QUrl anthropicMessagesUrl()
{
    return endpoints::url(Endpoint::anthropicApi, QStringLiteral("/v1/messages"));
}

// The headers after "Content-Type", in the order the service documents them.
QList<HttpHeaders::Field> anthropicHeaders(const QString& key, bool withFallback)
{
    // repondre passes true and proposerReponse false, so only the call whose body carries
    // fallbacks sends the beta header.
    QList<HttpHeaders::Field> headers{{"x-api-key", key.toUtf8()}, {"anthropic-version", "2023-06-01"}};
    if (withFallback) {
        headers.append(HttpHeaders::Field{"anthropic-beta", "server-side-fallback-2026-07-01"});
    }
    return headers;
}

// The answer's envelope when it is a 200 holding an object with a "content" array of objects.
WriterResult<QJsonObject> anthropicEnvelope(const HttpResponse& response)
{
    if (response.status != 200) {
        // Any status other than 200 becomes badResponse with the message engineHttp builds from
        // status and body.
        return AnthropicError::badResponse(engineHttp::statusMessage(response.status, response.body));
    }
    const Result<QJsonValue> parsed = json::parse(response.body);
    if (!parsed.ok()) {
        // A 200 whose body is not JSON is reported as a transport error, not a bad response.
        return TransportError{parsed.errorMessage()};
    }
    const std::optional<QJsonObject> object = json::toObject(*parsed);
    const std::optional<QJsonArray> content = object ? json::toArray(object->value(u"content")) : std::nullopt;
    // An empty content array passes: blocks starts true from the array's presence and each element
    // can only turn it false.
    bool blocks = content.has_value();
    if (content) {
        for (const QJsonValue& block : *content) {
            blocks = blocks && block.isObject();
        }
    }
    if (!blocks) {
        return AnthropicError::badResponse(QStringLiteral("enveloppe illisible"));
    }
    return *object;
}

// The reason given with a refusal: the explanation, else the category, else "sans précision".
QString anthropicRefusalReason(const QJsonObject& envelope)
{
    const std::optional<QJsonObject> details = json::toObject(envelope.value(u"stop_details"));
    if (details) {
        if (const std::optional<QString> explanation = json::toString(details->value(u"explanation"))) {
            return *explanation;
        }
        if (const std::optional<QString> category = json::toString(details->value(u"category"))) {
            return *category;
        }
    }
    return QStringLiteral("sans précision");
}

QString anthropicReplySystemPrompt(const QString& marque)
{
    // Each rule is one line; the brand goes into the first line before a period, and the lines are
    // joined with newlines.
    const QStringList lines{
        QStringLiteral("Tu rédiges une proposition de réponse pour le service d'assistance de ") + marque
            + QLatin1Char('.'),
        QStringLiteral("Règles :"),
        QStringLiteral("— Réponds dans la LANGUE du client, celle de ses messages."),
        QStringLiteral("— Sois courtois, direct et concret. Pas de formule creuse, pas de flatterie."),
        QStringLiteral("— Ne promets jamais un délai, un remboursement ni une fonctionnalité : tu ne peux pas les "
                       "engager."),
        QStringLiteral("— Si l'information manque pour répondre, pose la question précise qui débloque, et rien "
                       "d'autre."),
        QStringLiteral("— N'invente aucun fait technique. Si tu n'es pas sûr, dis ce qui sera vérifié."),
        QStringLiteral("— N'ajoute NI formule d'appel en tête NI signature : le helpdesk les ajoute lui-même."),
        QStringLiteral("— Rends uniquement le corps du message, en texte simple, sans balise ni Markdown."),
    };
    return lines.join(QLatin1Char('\n'));
}
} // namespace

namespace Anthropic
{
QString apiKeyAccount()
{
    // The one storage account name shared by apiKey, setApiKey and the key reads in repondre and
    // proposerReponse.
    return QStringLiteral("anthropic.apikey");
}

std::optional<QString> apiKey()
{
    return engineHttp::loadKey(apiKeyAccount());
}

bool setApiKey(const QString& key)
{
    return engineHttp::saveKey(apiKeyAccount(), key);
}

QCoro::Task<WriterResult<QString>> repondre(QString system, QString user)
{
    // The key is read once, before the loop, so every continuation uses the same key.
    const std::optional<QString> key = co_await engineHttp::readKey(apiKeyAccount());
    if (!key) {
        co_return AnthropicError::missingKey();
    }
    QJsonArray messages{
        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), user}}};
    const QJsonArray tools{QJsonObject{{QStringLiteral("type"), QStringLiteral("web_search_20260209")},
                                       {QStringLiteral("name"), QStringLiteral("web_search")},
                                       {QStringLiteral("max_uses"), 6}}};
    // Counts resumed pauses: the sixth pause fails the call, so at most six requests go out, and
    // after k pauses messages holds the user message plus k assistant entries.
    int continuations = 0;
    while (true) {
        // Rebuilt on each pass because messages has grown since the last one.
        const QJsonObject body{
            {QStringLiteral("model"), QLatin1String(anthropicModel)},
            {QStringLiteral("max_tokens"), 16000},
            {QStringLiteral("system"), system},
            {QStringLiteral("messages"), messages},
            {QStringLiteral("tools"), tools},
            {QStringLiteral("fallbacks"), QStringLiteral("default")},
        };
        const HttpExchange exchange =
            co_await http::exchange(engineHttp::postJson(anthropicMessagesUrl(), anthropicHeaders(*key, true), body));
        // Only an answer that is not HTTP becomes badResponse here; any other failure keeps its
        // own message as a transport error.
        if (!exchange.response) {
            if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
                co_return AnthropicError::badResponse(QStringLiteral("réponse non HTTP"));
            }
            co_return TransportError{exchange.failure.message};
        }
        const WriterResult<QJsonObject> envelope = anthropicEnvelope(*exchange.response);
        if (!envelope.ok()) {
            co_return envelope.error();
        }
        const QString stopReason = json::toString(envelope->value(u"stop_reason")).value_or(QString());
        if (stopReason == QLatin1String("pause_turn")) {
            if (continuations == anthropicMaxContinuations) {
                co_return AnthropicError::badResponse(QStringLiteral("tour toujours en pause après 5 reprises"));
            }
            // The paused content goes back as it came: the service resumes from its own blocks.
            messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                        {QStringLiteral("content"), envelope->value(u"content")}});
            ++continuations;
            continue;
        }
        if (stopReason == QLatin1String("refusal")) {
            co_return AnthropicError::refusal(anthropicRefusalReason(*envelope));
        }
        // A turn cut by the token limit fails rather than returning partial text.
        if (stopReason == QLatin1String("max_tokens")) {
            co_return AnthropicError::badResponse(QStringLiteral("réponse tronquée (max_tokens)"));
        }
        std::optional<QString> last;
        // Only blocks of type text with a string text are read, and the last wins: text a, a tool
        // block, then text b gives b.
        for (const QJsonValue& block : envelope->value(u"content").toArray()) {
            const QJsonObject object = block.toObject();
            const std::optional<QString> text = json::toString(object.value(u"text"));
            if (json::toString(object.value(u"type")) == QStringLiteral("text") && text) {
                last = *text;
            }
        }
        // Content with no text block, such as tool blocks only or an empty array, is unparsable.
        if (!last) {
            co_return AnthropicError::unparsable();
        }
        co_return *last;
    }
}

QCoro::Task<WriterResult<QString>> proposerReponse(QString marque, QString sujet, QString echanges)
{
    const std::optional<QString> key = co_await engineHttp::readKey(apiKeyAccount());
    if (!key) {
        co_return AnthropicError::missingKey();
    }
    // Subject and exchanges go as a single user message under two headings; the exchanges are
    // expected oldest first, as their heading says.
    const QString conversation = QStringLiteral("Objet de la conversation : ") + sujet
                                 + QStringLiteral("\n\nÉchanges, du plus ancien au plus récent :\n") + echanges;
    // No tools and a 1200-token cap: one request, with no pause loop.
    const QJsonObject body{
        {QStringLiteral("model"), QLatin1String(anthropicModel)},
        {QStringLiteral("max_tokens"), 1200},
        {QStringLiteral("system"), anthropicReplySystemPrompt(marque)},
        {QStringLiteral("messages"),
         QJsonArray{
             QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), conversation}}}},
    };
    const HttpExchange exchange =
        co_await http::exchange(engineHttp::postJson(anthropicMessagesUrl(), anthropicHeaders(*key, false), body));
    HttpResponse response;
    if (exchange.response) {
        response = *exchange.response;
    } else if (exchange.failure.kind != HttpFailure::Kind::notHttp) {
        co_return TransportError{exchange.failure.message};
    } // else: an answer that is not HTTP reads as status 0
    // With no response, response stays default-constructed and fails the envelope's status check
    // as badResponse.
    const WriterResult<QJsonObject> envelope = anthropicEnvelope(response);
    if (!envelope.ok()) {
        co_return envelope.error();
    }
    QString reply;
    // stop_reason is not read here: the text of every block is concatenated, blocks without text
    // adding nothing, and the result is trimmed, so it may be empty.
    for (const QJsonValue& block : envelope->value(u"content").toArray()) {
        reply += json::toString(block.toObject().value(u"text")).value_or(QString());
    }
    co_return text::trimmingWhiteSpaceAndLineBreaks(reply);
}
} // namespace Anthropic
