#include "fakes/net/FakeHttpShared.h"

#include <algorithm>

bool FakeHttpShared::Route::matches(const QByteArray& requestPath,
                                    const QByteArray& requestQuery,
                                    const QByteArray& body) const
{
    return path == requestPath && (!query || *query == requestQuery) && (!bodyFragment || body.contains(*bodyFragment));
}

bool FakeHttpShared::hasRoute(const QByteArray& method,
                              const QByteArray& path,
                              const QByteArray& query,
                              const QByteArray& body) const
{
    return std::any_of(routes.begin(), routes.end(), [&](const Route& route) {
        return route.method == method && route.matches(path, query, body);
    });
}

FakeResponse FakeHttpShared::record(const FakeRequest& request)
{
    QMutexLocker lock(&mutex);
    requests.append(request);
    ++inFlight;
    maxInFlight = std::max(maxInFlight, inFlight);
    const QByteArray path = request.path();
    const QByteArray query = request.query();
    // A HEAD without a route of its own is answered as the GET would be (without the body).
    const QByteArray method =
        request.method == "HEAD" && !hasRoute("HEAD", path, query, request.body) ? "GET" : request.method;
    // A route naming a piece of the body wins over one that takes any body, then a route naming the query
    // over one that takes any query; then the latest route wins.
    for (const bool withBody : {true, false}) {
        for (const bool withQuery : {true, false}) {
            for (qsizetype i = routes.size() - 1; i >= 0; --i) {
                Route& route = routes[i];
                if (route.bodyFragment.has_value() == withBody && route.query.has_value() == withQuery
                    && route.method == method && route.matches(path, query, request.body)) {
                    const FakeResponse response =
                        route.answer ? route.answer(request)
                                     : route.responses.at(std::min<qsizetype>(route.hits, route.responses.size() - 1));
                    ++route.hits;
                    return response;
                }
            }
        }
    }
    return FakeResponse::withStatus(404, "no route\n");
}

void FakeHttpShared::answered()
{
    QMutexLocker lock(&mutex);
    --inFlight;
}
