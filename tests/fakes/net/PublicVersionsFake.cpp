/*
 * Stands in for the public version services on one loopback server: the constructor listens,
 * points each listed endpoint's environment variable at the server and registers a default answer
 * per path, and the destructor removes those variables. Tests override a default by calling answer
 * again with one of the static response builders.
 */
#include "fakes/net/PublicVersionsFake.h"

#include "platform/net/Endpoints.h"

#include <QtGlobal>

#include <cstdlib>

namespace
{
// All three endpoints resolve to the same server, so the five paths are told apart by path alone.
const Endpoint s_endpoints[] = {Endpoint::wordPressCore, Endpoint::wordPressPlugins, Endpoint::gitHubApi};
} // namespace

PublicVersionsFake::PublicVersionsFake()
{
    if (!server.listen()) {
        qFatal("public versions fake: cannot listen on loopback");
    }
    for (const Endpoint endpoint : s_endpoints) {
        qputenv(endpoints::environmentVariable(endpoint).toLatin1().constData(), server.baseUrl().toEncoded());
    }
    answer(wordPressPath, wordPress(QStringLiteral("6.5.2")));
    answer(flarumPath, release(QStringLiteral("v1.8.5")));
    answer(moodlePath, FakeResponse::ok(R"([{"name":"v4.3.2","commit":{"sha":"abc"}}])"));
    answer(freeScoutPath, release(QStringLiteral("1.8.150")));
    answer(wooCommercePath, plugin(QStringLiteral("8.9.1")));
}

PublicVersionsFake::~PublicVersionsFake()
{
    // The variables are unset, not restored to any value they held before the constructor ran.
    for (const Endpoint endpoint : s_endpoints) {
        qunsetenv(endpoints::environmentVariable(endpoint).toLatin1().constData());
    }
}

void PublicVersionsFake::answer(const char* path, const FakeResponse& response)
{
    server.on("GET", QString::fromLatin1(path), response);
}

FakeResponse PublicVersionsFake::wordPress(const QString& version)
{
    // The version is spliced into the JSON unescaped, so it must hold no quote or backslash.
    return FakeResponse::ok(R"({"offers":[{"response":"upgrade","version":")" + version.toUtf8()
                            + R"("},{"version":"6.4.5"}],"translations":[]})");
}

FakeResponse PublicVersionsFake::release(const QString& tag)
{
    return FakeResponse::ok(R"({"tag_name":")" + tag.toUtf8() + R"(","name":"Release"})");
}

FakeResponse PublicVersionsFake::plugin(const QString& version)
{
    return FakeResponse::ok(R"({"name":"WooCommerce","slug":"woocommerce","version":")" + version.toUtf8() + R"("})");
}
