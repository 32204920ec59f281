/*
 * Asks the local Draw Things server for one picture. generate builds the endpoint address from the
 * setting, posts the JSON body of drawThingsBody through the request of drawThingsRequest, then
 * turns the outcome into a DrawThingsError or hands the answer's body to drawThingsPicture. A
 * parse failure or an unreadable image becomes badImage, so every failure that leaves generate is
 * a DrawThingsError.
 */
#include "writing/illustration/DrawThings.h"

#include "model/AppSettings.h"
#include "platform/async/AppClock.h"
#include "platform/net/Http.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"
#include "platform/text/web/Url.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace
{
// The test is a plain substring search on the lowercased prompt. For example, "A lighthouse, No
// Text" is sent unchanged, while "A lighthouse" is sent as "A lighthouse, no text".
QJsonObject drawThingsBody(const QString& prompt, int width, int height)
{
    // The prompt writer is told to end with "no text"; a prompt from elsewhere gets it.
    const bool asksNoText = text::lowercased(prompt).contains(QLatin1String("no text"));
    return QJsonObject{
        {QStringLiteral("prompt"), asksNoText ? prompt : prompt + QStringLiteral(", no text")},
        {QStringLiteral("steps"), 4},
        {QStringLiteral("cfg_scale"), 1.0},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("sampler_name"), QStringLiteral("DDIM Trailing")},
    };
}

// A compact JSON POST that follows any redirect. The transfer ends after 60 s without data or 1200
// s in all, both measured on the app's clock.
HttpRequest drawThingsRequest(const Url& url, const QJsonObject& body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url.toQUrl();
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = std::chrono::seconds(60);
    request.totalTimeout = std::chrono::seconds(1200);
    request.clock = &async::appClock();
    return request;
}

// The first picture of the answer, its Base64 read leniently: line breaks and other stray characters are
// skipped.
IllustrationResult<QByteArray> drawThingsPicture(const QByteArray& body)
{
    // A body that is not JSON, is not an object, or has no "images" list of strings all end as
    // badImage below.
    const Result<QJsonValue> parsed = json::parse(body);
    const std::optional<QJsonObject> object = parsed.ok() ? json::toObject(*parsed) : std::nullopt;
    const std::optional<QStringList> images =
        object ? json::toStringList(object->value(u"images")) : std::optional<QStringList>();
    if (!images || images->isEmpty()) {
        return DrawThingsError::badImage();
    }
    // A data URL such as "data:image/png;base64,AAAA" keeps only what follows its first comma; a
    // bare Base64 string is taken whole.
    QString encoded = images->first();
    if (encoded.startsWith(QLatin1String("data:")) && encoded.contains(u',')) {
        encoded = encoded.mid(encoded.indexOf(u',') + 1);
    }
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(encoded.toUtf8());
    if (!decoded) {
        return DrawThingsError::badImage();
    }
    // An empty first string decodes to an empty picture and is returned as a success.
    return std::move(decoded.decoded);
}
} // namespace

namespace DrawThings
{
QCoro::Task<IllustrationResult<QByteArray>> generate(QString prompt, int width, int height)
{
    const QString root =
        text::trimmingCharacters(text::trimmingWhiteSpaceAndLineBreaks(AppSettings::shared().drawThingsURL()), u"/");
    const std::optional<Url> url = Url::parse(root + QStringLiteral("/sdapi/v1/txt2img"));
    // Nothing is sent when the joined address does not parse.
    if (!url) {
        co_return DrawThingsError::badURL();
    }
    const HttpExchange exchange =
        co_await http::exchange(drawThingsRequest(*url, drawThingsBody(prompt, width, height)));
    if (!exchange.response) {
        // A failure of the notHttp kind is reported as "HTTP 0"; any other failure is reported
        // with its own message.
        if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
            co_return DrawThingsError::unreachable(QStringLiteral("HTTP 0"));
        }
        co_return DrawThingsError::unreachable(exchange.failure.message);
    }
    // Every status but 200 is a failure, 201 included; for example, 500 gives the detail "HTTP
    // 500".
    if (exchange.response->status != 200) {
        co_return DrawThingsError::unreachable(QStringLiteral("HTTP ") + QString::number(exchange.response->status));
    }
    co_return drawThingsPicture(exchange.response->body);
}
} // namespace DrawThings
