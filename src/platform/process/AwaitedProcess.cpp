#include "platform/process/AwaitedProcess.h"

#include "platform/async/ClockTimer.h"

#include <QProcess>

#include <coroutine>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Suspends a coroutine until `sender` emits `signal`. The coroutine resumes from the event loop, never inside
// the emission, since it may destroy the sender once resumed. (QCoro's signal awaiter trips UBSan on the
// private signals of QProcess.)
template <typename Sender, typename Signal>
class AwaitedProcessEmission
{
public:
    AwaitedProcessEmission(Sender* sender, Signal signal)
        : m_sender(sender)
        , m_signal(signal)
    { }

    bool await_ready() const noexcept
    {
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_connection = QObject::connect(m_sender, m_signal, m_sender, [this, handle] {
            QObject::disconnect(m_connection);
            QMetaObject::invokeMethod(
                m_sender,
                [handle] { handle.resume(); },
                Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept { }

private:
    Sender* m_sender;
    Signal m_signal;
    QMetaObject::Connection m_connection;
};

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
        co_await AwaitedProcessEmission(&process, &QProcess::stateChanged);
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
        co_await AwaitedProcessEmission(&process, &QProcess::finished);
    }
    if (limit) {
        limit->stop();
    }
    if (outcome.timedOut && !killed) {
        // The program obeyed the termination request; what it started may not have: the kill still comes.
        co_await AwaitedProcessEmission(&*kill, &ClockTimer::timeout);
    }

    outcome.output = process.readAllStandardOutput();
    outcome.error = process.readAllStandardError();
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    co_return outcome;
}
} // namespace awaitedProcess
