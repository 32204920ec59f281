/*
 * Serves App Store lookups from a loopback server for as long as the object lives: the constructor
 * publishes the server's base URL in the endpoint's environment variable and installs an empty
 * default answer, and the destructor removes that variable.
 */
#include "LookupFake.h"

#include "fakes/EventLoop.h"
#include "platform/net/Endpoints.h"

#include <QtGlobal>

namespace
{
QByteArray lookupFakeVariable()
{
    return endpoints::environmentVariable(Endpoint::appStoreLookup).toLatin1();
}
} // namespace

LookupFake::LookupFake()
{
    if (!server.listen()) {
        qFatal("lookup fake: cannot listen on loopback");
    }
    // Exported only after listen succeeds, so the URL carries the port the server bound.
    qputenv(lookupFakeVariable().constData(), server.baseUrl().toEncoded());
    answer(FakeResponse::ok(R"({"resultCount":0,"results":[]})"));
}

LookupFake::~LookupFake()
{
    qunsetenv(lookupFakeVariable().constData());
}

void LookupFake::answer(const FakeResponse& response)
{
    server.on("GET", QStringLiteral("/lookup"), response);
}

void LookupFake::answer(const QString& bundleID, const FakeResponse& response)
{
    server.on("GET", QStringLiteral("/lookup?bundleId=") + bundleID + QStringLiteral("&country=fr"), response);
}

bool LookupFake::waitForRequests(qsizetype count)
{
    return processEventsUntil([&] { return server.requestCount() >= count; });
}
