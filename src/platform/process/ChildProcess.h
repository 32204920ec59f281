#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// Runs a program to its end and hands back what it wrote. The program is started from an argument list,
// never through a shell. Blocks the calling thread: callable from any thread, the GUI thread excepted
// (a worker of QtConcurrent, a QThread).
namespace childProcess
{
struct Options
{
    QString workingDirectory;                       // empty: the caller's
    std::optional<QProcessEnvironment> environment; // nothing: the caller's
    std::optional<QByteArray> input;                // written to standard input, which is then closed;
                                                    // nothing: standard input is left as the caller's
    bool mergeOutput = false;                       // standard error into the standard output
    bool discardError = false;                      // standard error to the null device (unless merged)
};

struct Outcome
{
    bool started = false;
    QString startError; // the system's description, when it could not be started
    bool crashed = false;
    int exitCode = 0;
    QByteArray output; // the standard output (with the standard error when merged), whole
    QByteArray error;  // the standard error, whole (empty when merged)
};

/// Starts `program` and waits for it to end. The input is fed while both outputs are read, so neither side
/// waits for the other whatever the sizes.
Outcome run(const QString& program, const QStringList& arguments, const Options& options = {});
} // namespace childProcess
