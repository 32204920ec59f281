#pragma once

#include "fakes/net/FakeHttpServer.h"

// The App Store lookup service on a loopback server: the endpoint table points at it while it lives.
class LookupFake
{
public:
    LookupFake();
    ~LookupFake();
    LookupFake(const LookupFake&) = delete;
    LookupFake& operator=(const LookupFake&) = delete;

    /// Every lookup gets `response` from now on.
    void answer(const FakeResponse& response);
    /// Answers each bundle identifier with `response`.
    void answer(const QString& bundleID, const FakeResponse& response);
    /// Runs the event loop until `count` requests arrived; false when they did not.
    bool waitForRequests(qsizetype count);

    FakeHttpServer server;
};
