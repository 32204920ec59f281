/*
 * Runs a writing tool as a command of zsh as a login, interactive shell. repondre picks the
 * command line and joins the prompts, then hands them to run, which builds the environment and
 * options and awaits the process. The shell path and the clock are process-wide statics that
 * setShell and setClock replace, and each run reads them when it starts.
 */
#include "writing/CLIWriter.h"

#include "platform/async/AppClock.h"
#include "platform/process/AwaitedProcess.h"
#include "platform/text/Characters.h"
#include "writing/EngineHttp.h"

#include <QDir>
#include <QPointer>
#include <QProcessEnvironment>

namespace
{
QString& cliWriterShell()
{
    // Function-local statics, made on first use. The clock is a QPointer, so a clock that has been
    // destroyed reads as null and the runs fall back to the app's clock.
    static QString path = QStringLiteral("/bin/zsh");
    return path;
}

QPointer<Clock>& cliWriterClock()
{
    static QPointer<Clock> clock;
    return clock;
}

// A run that ended badly: its status and the end of the error stream, or of the output when the error stream
// is empty.
CLIWriterError cliWriterFailure(int status, const QString& output, const QString& error)
{
    // The error stream is preferred; the output is used only when the error stream is empty. E.g.
    // status 2 with "boom" on the error stream gives "code 2 — boom".
    const QString& told = error.isEmpty() ? output : error;
    return CLIWriterError::failed(QStringLiteral("code ") + QString::number(status) + QStringLiteral(" — ")
                                  + characters::suffix(told, 300));
}
} // namespace

namespace CLIWriter
{
QString commandLine(Tool tool)
{
    switch (tool) {
    case Tool::codex:
        return QStringLiteral("codex exec --skip-git-repo-check -");
    case Tool::claude:
        break;
    }
    return QStringLiteral("claude -p --output-format text --allowedTools WebSearch WebFetch");
}

QCoro::Task<WriterResult<QString>> repondre(Tool tool, QString system, QString user)
{
    co_return co_await run(commandLine(tool), system + QStringLiteral("\n\n") + user, std::chrono::seconds(1500));
}

QCoro::Task<WriterResult<QString>> run(QString command, QString stdinText, std::chrono::seconds timeout)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    environment.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));

    awaitedProcess::Options options;
    options.workingDirectory = QDir::tempPath();
    options.environment = environment;
    options.input = stdinText.toUtf8();
    options.timeout = timeout;
    // The clock is read at each run, so setClock affects only the runs started after it.
    options.clock = cliWriterClock() ? cliWriterClock().data() : &async::appClock();

    // Built before the await: GCC 12 cannot keep a braced list alive across a suspension.
    QStringList arguments;
    // "-lic" makes a login, interactive shell run the command; the whole command line is one
    // argument, and the shell splits it.
    arguments << QStringLiteral("-lic") << command;
    const awaitedProcess::Outcome outcome = co_await awaitedProcess::run(cliWriterShell(), arguments, options);
    if (!outcome.started) {
        co_return CLIWriterError::launchFailed(outcome.startError);
    }
    // Output that is not well-formed UTF-8 becomes an empty string, so such a run "succeeds" with
    // empty text, which write() then finds unparsable.
    const QString output = engineHttp::strictUtf8(outcome.output).value_or(QString());
    const QString error = engineHttp::strictUtf8(outcome.error).value_or(QString());
    // Any one of a status other than 0, a crash or a timeout fails the run.
    if (outcome.exitCode != 0 || outcome.crashed || outcome.timedOut) {
        co_return cliWriterFailure(outcome.exitCode, output, error);
    }
    co_return output;
}

QString shell()
{
    return cliWriterShell();
}

void setShell(const QString& path)
{
    cliWriterShell() = path;
}

void setClock(Clock* clock)
{
    cliWriterClock() = clock;
}
} // namespace CLIWriter
