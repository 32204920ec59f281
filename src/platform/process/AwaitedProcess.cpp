#include "platform/process/AwaitedProcess.h"

#include "platform/async/ClockTimer.h"

#include <QProcess>
#include <qcoro/qcorosignal.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Sends `signal` to every process of the group led by `leader`; a group already gone is fine.
void awaitedProcessSignalGroup(qint64 leader, int signal)
{
    if (leader > 0) {
        ::kill(-static_cast<pid_t>(leader), signal);
    }
}
} // namespace

namespace awaitedProcess
{
QCoro::Task<Outcome> run(QString program, QStringList arguments, Options options)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!options.workingDirectory.isEmpty()) {
        process.setWorkingDirectory(options.workingDirectory);
    }
    if (options.environment) {
        process.setProcessEnvironment(*options.environment);
    }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A session of its own: the program leads a new process group, and it has no controlling terminal, so
    // an interactive shell started by an app launched from a terminal cannot stop itself to wait for it.
    process.setChildProcessModifier([] { (void)::setsid(); });

    Outcome outcome;
    process.start(QIODevice::ReadWrite);
    while (process.state() == QProcess::Starting) {
        co_await qCoro(&process, &QProcess::stateChanged);
    }
    if (process.error() == QProcess::FailedToStart) {
        outcome.startError = process.errorString();
        co_return outcome;
    }
    outcome.started = true;
    outcome.processId = process.processId();

    std::optional<ClockTimer> limit;
    std::optional<ClockTimer> kill;
    bool killed = false;
    if (options.timeout && options.clock) {
        limit.emplace(*options.clock);
        kill.emplace(*options.clock);
        QObject::connect(&*limit, &ClockTimer::timeout, &process, [&] {
            outcome.timedOut = true;
            awaitedProcessSignalGroup(outcome.processId, SIGTERM);
            kill->start(options.killAfter);
        });
        QObject::connect(&*kill, &ClockTimer::timeout, &process, [&] {
            killed = true;
            awaitedProcessSignalGroup(outcome.processId, SIGKILL);
        });
        limit->start(*options.timeout);
    }

    // QProcess keeps the bytes and writes them as the pipe takes them, while the event loop reads both outputs
    // into memory as they come.
    process.write(options.input);
    process.closeWriteChannel();

    while (process.state() != QProcess::NotRunning) {
        co_await qCoro(&process, &QProcess::finished);
    }
    if (limit) {
        limit->stop();
    }
    if (outcome.timedOut && !killed) {
        // The program obeyed the termination request; what it started may not have: the kill still comes.
        co_await qCoro(&*kill, &ClockTimer::timeout);
    }

    outcome.output = process.readAllStandardOutput();
    outcome.error = process.readAllStandardError();
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    co_return outcome;
}
} // namespace awaitedProcess
