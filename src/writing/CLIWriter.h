#pragma once

#include "writing/WriterResult.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>

class Clock;

// Writing with an AI command-line tool installed on the computer (claude or codex), run through zsh as a
// login shell with the user's own set-up and subscription. The prompt goes on standard input.
namespace CLIWriter
{
enum class Tool {
    claude,
    codex,
};

/// The command line the shell runs for `tool`.
QString commandLine(Tool tool);

/// The tool's standard output for the system prompt and the user prompt (sent as the system prompt, an
/// empty line and the user prompt), unchanged. The run is given 1500 s.
QCoro::Task<WriterResult<QString>> repondre(Tool tool, QString system, QString user);

/// Runs `command` with the shell ("-lic" and the command as one argument) in the temporary folder, with the
/// app's environment plus TERM=dumb and NO_COLOR=1, `stdinText` on standard input then its end. Its output
/// on status 0; otherwise `failed` with the status and the end of what it wrote. Past `timeout` every process
/// of the run is asked to end, killed 5 s later, and the run fails.
QCoro::Task<WriterResult<QString>> run(QString command, QString stdinText, std::chrono::seconds timeout);

/// The shell, "/bin/zsh" unless set; tests put another in its place.
QString shell();
void setShell(const QString& path);

/// The clock the time limit runs on (the app's continuous clock when none is set). It must outlive the runs.
void setClock(Clock* clock);
} // namespace CLIWriter
