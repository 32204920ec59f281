#pragma once

#include "fakes/net/FakeRequest.h"
#include "fakes/net/FakeResponse.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

// What FakeHttpServer's test side and its serving side share, behind one lock: the routes, the record of
// requests and the counters.
struct FakeHttpShared
{
    struct Route
    {
        QByteArray method;
        QByteArray path;
        std::optional<QByteArray> query;        // nothing: any query
        std::optional<QByteArray> bodyFragment; // nothing: any body
        QList<FakeResponse> responses;
        /// When set, makes the answer from the request instead of `responses` (called under the lock).
        std::function<FakeResponse(const FakeRequest&)> answer;
        int hits = 0;

        bool matches(const QByteArray& requestPath, const QByteArray& requestQuery, const QByteArray& body) const;
    };

    mutable QMutex mutex;
    QList<Route> routes;
    QList<FakeRequest> requests;
    int inFlight = 0;
    int maxInFlight = 0;
    int connections = 0;
    int failedHandshakes = 0;
    QString address;
    quint16 port = 0;
    bool tls = false;

    /// Records a request as in flight and returns its answer: the route's next one, or 404.
    FakeResponse record(const FakeRequest& request);
    /// A request recorded earlier is answered, or its connection is gone.
    void answered();

private:
    bool
    hasRoute(const QByteArray& method, const QByteArray& path, const QByteArray& query, const QByteArray& body) const;
};
