#include "platform/process/ChildProcess.h"

#include <QProcess>

namespace childProcess
{
Outcome run(const QString& program, const QStringList& arguments, const Options& options)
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
    process.setProcessChannelMode(options.mergeOutput ? QProcess::MergedChannels : QProcess::SeparateChannels);
    if (options.discardError && !options.mergeOutput) {
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    if (!options.input) {
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    }

    Outcome outcome;
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        outcome.startError = process.errorString();
        return outcome;
    }
    outcome.started = true;
    if (options.input) {
        // QProcess keeps the bytes and writes them as the pipe takes them, while its waits below read both
        // outputs into memory: a large input never blocks against a full output pipe.
        process.write(*options.input);
        process.closeWriteChannel();
    }
    process.waitForFinished(-1);
    outcome.output = process.readAllStandardOutput();
    if (!options.mergeOutput) {
        outcome.error = process.readAllStandardError();
    }
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    return outcome;
}
} // namespace childProcess
