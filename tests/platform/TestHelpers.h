#pragma once

// Small helpers shared by the platform tests.

#include "platform/async/Clock.h"
#include "platform/net/Http.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <string>

/// A UTF-16 literal as a QString: u"é" stays one code unit, whatever the source encoding settings.
inline QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

/// A point of a clock, counted from its origin.
inline Clock::Instant at(Clock::Duration sinceOrigin)
{
    return Clock::Instant(sinceOrigin);
}

/// Runs one exchange to its end.
inline HttpExchange run(HttpRequest request)
{
    return QCoro::waitFor(http::exchange(std::move(request)));
}

/// What came back, so that a failing row says more than "no response".
inline std::string describe(const HttpExchange& outcome)
{
    if (outcome.response) {
        return "answer " + std::to_string(outcome.response->status);
    }
    return "failure " + std::to_string(int(outcome.failure.kind)) + ": " + outcome.failure.message.toStdString();
}
