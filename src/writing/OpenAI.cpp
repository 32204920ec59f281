/*
 * Sends one request to the OpenAI Responses endpoint with the web search tool on, and pulls the
 * final text out of its answer. The key comes from the keychain at each call and the model name
 * from the settings through model(). repondre turns every failure into an OpenAIError or a
 * TransportError, so that the caller always gets a WriterResult.
 */
#include "writing/OpenAI.h"

#include "model/AppSettings.h"
#include "platform/net/Endpoints.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "writing/EngineHttp.h"

#include <QJsonArray>
#include <QJsonObject>

namespace OpenAI
{
QString apiKeyAccount()
{
    return QStringLiteral("openai.apikey");
}

std::optional<QString> apiKey()
{
    return engineHttp::loadKey(apiKeyAccount());
}

bool setApiKey(const QString& key)
{
    return engineHttp::saveKey(apiKeyAccount(), key);
}

QString model()
{
    const QString name = text::trimmingWhiteSpaceAndLineBreaks(AppSettings::shared().openAIModel());
    // A blank or spaces-only setting falls back to the default name.
    return name.isEmpty() ? QStringLiteral("gpt-5.1") : name;
}

QCoro::Task<WriterResult<QString>> repondre(QString system, QString user)
{
    const std::optional<QString> key = co_await engineHttp::readKey(apiKeyAccount());
    if (!key) {
        co_return OpenAIError::missingKey();
    }
    // The system text goes in "instructions" and the user text in "input"; the one tool declared
    // is web_search.
    const QJsonObject body{
        {QStringLiteral("model"), model()},
        {QStringLiteral("instructions"), system},
        {QStringLiteral("input"), user},
        {QStringLiteral("tools"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("web_search")}}}},
    };
    // Built before the await: GCC 12 cannot keep a braced list alive across a suspension.
    QList<HttpHeaders::Field> headers;
    headers.append(HttpHeaders::Field{"Authorization", "Bearer " + key->toUtf8()});
    HttpRequest request =
        engineHttp::postJson(endpoints::url(Endpoint::openAiApi, QStringLiteral("/v1/responses")), headers, body);
    const HttpExchange exchange = co_await http::exchange(std::move(request));
    // Only a reply that is not HTTP becomes a badResponse; every other transport failure keeps its
    // message as a TransportError.
    if (!exchange.response) {
        if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
            co_return OpenAIError::badResponse(QStringLiteral("réponse non HTTP"));
        }
        co_return TransportError{exchange.failure.message};
    }
    const HttpResponse& response = *exchange.response;
    if (response.status != 200) {
        co_return OpenAIError::badResponse(engineHttp::statusMessage(response.status, response.body));
    }
    // A body that is not JSON is passed on with the parser's message, not as an OpenAI error.
    const Result<QJsonValue> parsed = json::parse(response.body);
    if (!parsed.ok()) {
        co_return TransportError{parsed.errorMessage()};
    }
    const std::optional<QJsonObject> envelope = json::toObject(*parsed);
    if (!envelope) {
        co_return OpenAIError::badResponse(QStringLiteral("enveloppe illisible"));
    }
    // A 200 envelope can still carry an "error" object; it is reported when its message is a
    // string, otherwise the output is read as usual.
    if (const std::optional<QJsonObject> error = json::toObject(envelope->value(u"error"))) {
        if (const std::optional<QString> message = json::toString(error->value(u"message"))) {
            co_return OpenAIError::badResponse(*message);
        }
    }
    std::optional<QString> last;
    // Items other than messages are skipped, and within messages only "output_text" parts count;
    // each one found replaces the previous, so with two messages ending "Draft" and "Final" the
    // result is "Final".
    for (const QJsonValue& item : json::toArray(envelope->value(u"output")).value_or(QJsonArray())) {
        const QJsonObject object = item.toObject();
        if (json::toString(object.value(u"type")) != QStringLiteral("message")) {
            continue;
        }
        for (const QJsonValue& part : json::toArray(object.value(u"content")).value_or(QJsonArray())) {
            const QJsonObject partObject = part.toObject();
            const std::optional<QString> text = json::toString(partObject.value(u"text"));
            if (json::toString(partObject.value(u"type")) == QStringLiteral("output_text") && text) {
                last = *text;
            }
        }
    }
    // No output_text part anywhere in the answer gives unparsable.
    if (!last) {
        co_return OpenAIError::unparsable();
    }
    co_return *last;
}
} // namespace OpenAI
