#pragma once

#include "monitor/probe/ProbeResult.h"
#include "platform/net/Http.h"
#include "platform/text/web/Url.h"

#include <qcoro/qcorotask.h>

#include <chrono>

class Clock;

// The two time limits of a probe. The defaults are the app's; tests may give others.
struct ProbeLimits
{
    std::chrono::milliseconds idle{15'000};  // longest wait for the connection, then for further data
    std::chrono::milliseconds total{25'000}; // the whole exchange, redirects and body included
};

// One HTTP check of one web address, folded into a ProbeResult: status, response time, certificate days,
// security headers, redirects, a short French text when it failed, and the software versions it reveals.
// It judges nothing; the monitor does.
namespace Prober
{
/// GET `url` as stored (http or https; any other scheme is never opened and reads "Réponse non HTTP") on a
/// session of its own, with one header, "User-Agent", following every redirect. `clock` measures the
/// response time and runs the limits; it must outlive the probe. Never fails: every failure is in the result.
QCoro::Task<ProbeResult> probe(Url url, Clock& clock, ProbeLimits limits = {});

/// The text of ProbeResult::error for an exchange that failed: French for the usual network, DNS, TLS and
/// time-out failures, whatever the interface language; the exchange's own message for anything else.
QString friendlyMessage(const HttpFailure& failure);
} // namespace Prober
