#include "xcodeapps/AppStoreLookup.h"

#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/text/json/Json.h"
#include "platform/text/web/Url.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace appStoreLookup
{
namespace
{
// The listings of an answer body; nothing unless it is a JSON object whose "results" is an array of objects.
std::optional<QJsonArray> appStoreResults(const QByteArray& body)
{
    const Result<QJsonObject> answer = json::parseObject(body);
    if (!answer) {
        return std::nullopt;
    }
    std::optional<QJsonArray> results = json::toArray(answer->value(QLatin1String("results")));
    if (!results) {
        return std::nullopt;
    }
    for (const QJsonValue& result : std::as_const(*results)) {
        if (!result.isObject()) {
            return std::nullopt;
        }
    }
    return results;
}
// The listing one element of "results" describes: each member read with its own type (text, a number, a
// number with a whole value for the count of ratings); a member missing or of another type takes its default.
StoreInfo appStoreInfo(const QJsonObject& result)
{
    const auto textOf = [&result](QLatin1String key) {
        return json::toString(result.value(key)).value_or(QString());
    };
    StoreInfo info;
    info.name = textOf(QLatin1String("trackName"));
    info.version = textOf(QLatin1String("version"));
    info.price = textOf(QLatin1String("formattedPrice"));
    info.url = textOf(QLatin1String("trackViewUrl"));
    info.artwork = textOf(QLatin1String("artworkUrl100"));
    info.rating = json::toDouble(result.value(QLatin1String("averageUserRating"))).value_or(0);
    info.ratingCount = json::toInteger(result.value(QLatin1String("userRatingCount"))).value_or(0);
    return info;
}
} // namespace

QCoro::Task<StoreState> lookup(QString bundleID, Clock& clock)
{
    const QString address = endpoints::base(Endpoint::appStoreLookup).toString(QUrl::FullyEncoded)
                            + QLatin1String("/lookup?bundleId=") + bundleID + QLatin1String("&country=fr");
    const std::optional<Url> parsed = Url::parse(address);
    if (!parsed) {
        co_return StoreState::notPublished();
    }
    HttpRequest request;
    request.url = parsed->toQUrl();
    if (!request.url.isValid()) {
        co_return StoreState::notPublished();
    }
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = timeLimit;
    request.totalTimeout = timeLimit;
    request.clock = &clock;
    QCoro::Task<HttpExchange> exchanging = http::exchange(std::move(request));
    const HttpExchange outcome = co_await exchanging;
    if (!outcome.response) {
        co_return StoreState::notPublished();
    }
    const std::optional<QJsonArray> results = appStoreResults(outcome.response->body);
    if (!results || results->isEmpty()) {
        co_return StoreState::notPublished();
    }
    co_return StoreState::published(appStoreInfo(results->first().toObject()));
}
} // namespace appStoreLookup
