#pragma once

#include "platform/async/Clock.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// Runs a program to its end without blocking the calling thread's event loop, and hands back what it wrote.
// The program is started from an argument list, in a session and process group of its own, so that a time
// limit reaches every process it started (a shell, the tool it runs, the tool's children), not only the
// first one.
namespace awaitedProcess
{
struct Options
{
    QString workingDirectory;                       // empty: the caller's
    std::optional<QProcessEnvironment> environment; // nothing: the caller's
    QByteArray input;                               // written to standard input, which is then closed
    /// The limit on the whole run, on `clock`; nothing: no limit. Past it the group is asked to end
    /// (SIGTERM), then killed (SIGKILL) `killAfter` later.
    std::optional<Clock::Duration> timeout;
    Clock::Duration killAfter = std::chrono::seconds(5);
    /// The clock of both limits; it must outlive the run. Required when `timeout` is set.
    Clock* clock = nullptr;
};

struct Outcome
{
    bool started = false;
    QString startError; // the system's description, when it could not be started
    bool timedOut = false;
    bool crashed = false; // ended by a signal; exitCode is then the signal's number
    int exitCode = 0;
    qint64 processId = 0; // also the id of its process group
    QByteArray output;    // the standard output, whole
    QByteArray error;     // the standard error, whole
};

/// Starts `program` and resumes the caller once it has ended. Both outputs are read as they come, while the
/// input is fed, so no side waits for another whatever the sizes. When the time limit ran out, the call
/// returns only after the kill that follows the termination request, so nothing of the group is left.
/// On the calling thread, whose event loop must run.
QCoro::Task<Outcome> run(QString program, QStringList arguments, Options options);
} // namespace awaitedProcess
