/*
 * Tests CLIWriter, which runs the claude or codex tool through a login shell, feeds it the prompts
 * on its input and returns what it printed. FakeTools installs scripts named after the tools first
 * on PATH, with an empty home, and its destructor puts back PATH, the default shell and the real
 * clock that single tests change. Further cases check failure reports, large outputs on both
 * streams, the 1500-second limit, and a shell that cannot start. groupHasLiveProcess reads /proc,
 * so the timeout test needs Linux.
 */
#include "writing/CLIWriter.h"

#include "fakes/EventLoop.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "platform/async/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Fake claude and codex tools first on the PATH, and a home without start-up files, so the login shell
// reads nothing of the developer's own.
class FakeTools
{
    Q_DISABLE_COPY_MOVE(FakeTools)

public:
    FakeTools()
        : m_path(qgetenv("PATH"))
    {
        EXPECT_TRUE(m_root.isValid());
        EXPECT_TRUE(QDir(m_root.path()).mkpath(u"bin"_s));
        EXPECT_TRUE(QDir(m_root.path()).mkpath(u"home"_s));
        qputenv("PATH", QFile::encodeName(m_root.filePath(u"bin"_s)) + ':' + m_path);
        qputenv("HOME", QFile::encodeName(m_root.filePath(u"home"_s)));
        qputenv("ZDOTDIR", QFile::encodeName(m_root.filePath(u"home"_s)));
        // Read back by the first test to show that the tool inherits the test's environment.
        qputenv("VARNETHOLM_TEST_INHERITED", "present");
    }
    ~FakeTools()
    {
        qputenv("PATH", m_path);
        // Undoes setShell and setClock, so a test that changed them leaves no trace for the next
        // one.
        CLIWriter::setShell(u"/bin/zsh"_s);
        CLIWriter::setClock(nullptr);
    }

    /// Installs `name` as a shell script whose body is `script`.
    void install(const QString& name, const QByteArray& script)
    {
        QFile file(m_root.filePath(u"bin/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    /// A file the tools write to: its path, for the scripts.
    QByteArray record(const QString& name) const
    {
        // Returned in the file-system encoding so the scripts can embed it between single quotes.
        return QFile::encodeName(m_root.filePath(name));
    }

    QByteArray read(const QString& name) const
    {
        QFile file(m_root.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
    QByteArray m_path;
};

// Whether a live process (not a zombie waiting to be reaped) belongs to process group `group`.
bool groupHasLiveProcess(qint64 group)
{
    // Only numeric /proc entries are processes; the rest are skipped.
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number) {
            continue;
        }
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid pgrp ...": the command may hold spaces, so read after its ")".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toLongLong() == group && fields.at(0) != "Z") {
            return true;
        }
    }
    return false;
}
} // namespace

// The tool must see TERM=dumb and NO_COLOR=1, keep inherited variables, and run in the canonical
// temporary directory. Its input is the system prompt, a blank line and the user prompt, in UTF-8.
TEST(CLIWriter, TheToolGetsThePromptsOnItsInputInTheShellsEnvironment)
{
    const struct
    {
        CLIWriter::Tool tool;
        const char* name;
        QByteArray arguments; // one per line, as the shell split them
    } cases[] = {
        {CLIWriter::Tool::claude, "claude", "-p\n--output-format\ntext\n--allowedTools\nWebSearch\nWebFetch\n"},
        {CLIWriter::Tool::codex, "codex", "exec\n--skip-git-repo-check\n-\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools tools;
        tools.install(
            QLatin1String(c.name),
            "cat > '" + tools.record(u"stdin"_s)
                + "'\n"
                  "for a in \"$@\"; do echo \"$a\"; done > '"
                + tools.record(u"args"_s)
                + "'\n"
                  "printf '%s|%s|%s|%s' \"$TERM\" \"$NO_COLOR\" \"$VARNETHOLM_TEST_INHERITED\" \"$(pwd -P)\" > '"
                + tools.record(u"env"_s)
                + "'\n"
                  "printf 'x\\n'\n");
        const WriterResult<QString> result = fakes::waitForTask(CLIWriter::repondre(c.tool, u"SYS"_s, u"USR é"_s));
        ASSERT_TRUE(result.ok()) << result.errorDescription().toStdString();
        EXPECT_EQ(*result, u"x\n"_s); // the trailing line feed is kept
        EXPECT_EQ(tools.read(u"stdin"_s), "SYS\n\nUSR é");
        EXPECT_EQ(tools.read(u"args"_s), c.arguments);
        EXPECT_EQ(tools.read(u"env"_s), "dumb|1|present|" + QFile::encodeName(QDir(QDir::tempPath()).canonicalPath()));
    }
}

// The message gives the exit code, then the error stream when it said something, or else the last
// 300 characters of the output. A missing tool makes the shell exit with 127 and append its own
// words.
TEST(CLIWriter, AFailedRunReportsItsStatusAndTheEndOfWhatItSaid)
{
    const QByteArray longOutput = QByteArray("0123456789").repeated(40);
    const struct
    {
        const char* name;
        QByteArray script;
        QString expected;
        bool whole; // false: the description starts with `expected`, the shell's own words follow
    } cases[] = {
        {"error stream first",
         "echo 'half an article'\necho 'not logged in' >&2\nexit 1\n",
         u"Le CLI a échoué : code 1 — not logged in\n"_s,
         true},
        {"output only",
         "printf '%s' '" + longOutput + "'\nexit 2\n",
         u"Le CLI a échoué : code 2 — "_s + QString::fromLatin1(longOutput.right(300)),
         true},
        {"missing tool", "exec no-such-tool-anywhere\n", u"Le CLI a échoué : code 127 — "_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools tools;
        tools.install(u"claude"_s, c.script);
        const WriterResult<QString> result =
            fakes::waitForTask(CLIWriter::repondre(CLIWriter::Tool::claude, u"S"_s, u"U"_s));
        ASSERT_FALSE(result.ok());
        ASSERT_TRUE(std::holds_alternative<CLIWriterError>(result.error()));
        EXPECT_EQ(std::get<CLIWriterError>(result.error()).cas, CLIWriterError::Case::failed);
        if (c.whole) {
            EXPECT_EQ(result.errorDescription(), c.expected);
        } else {
            EXPECT_TRUE(result.errorDescription().startsWith(c.expected)) << result.errorDescription().toStdString();
        }
    }
}

// The script writes 1 MiB to its error stream before reading its input. If either stream went
// unread while the input was being written, both sides would block. The input is 1 MiB minus two
// characters plus "\n\n", exactly 1048576 characters, echoed back whole.
TEST(CLIWriter, LargeOutputsOnBothStreamsComeBackWhole)
{
    FakeTools tools;
    // A mebibyte on the error stream before the output, while a mebibyte of input waits to be read.
    tools.install(u"claude"_s, "head -c 1048576 /dev/zero | tr '\\0' e >&2\ncat\n");
    const QString input = QString(1024 * 1024 - 2, u'i');
    const WriterResult<QString> result = fakes::waitForTask(
        CLIWriter::run(CLIWriter::commandLine(CLIWriter::Tool::claude), input + u"\n\n"_s, std::chrono::seconds(1500)));
    ASSERT_TRUE(result.ok()) << result.errorDescription().left(200).toStdString();
    EXPECT_EQ(result->size(), 1024 * 1024);
    EXPECT_EQ(*result, input + u"\n\n"_s);
}

// The run's limit is 1500 seconds on the virtual clock. At 1499 seconds it is still running. One
// more second sends the termination request, which the child ignores, and 5 seconds later the kill
// ends the whole group.
TEST(CLIWriter, ARunPastItsTimeIsEndedWithEveryProcessItStarted)
{
    FakeTools tools;
    VirtualClock clock;
    CLIWriter::setClock(&clock);
    // The tool leaves a child that ignores the termination request, then waits.
    tools.install(u"claude"_s,
                  "sh -c 'trap \"\" TERM; exec sleep 100000' &\n"
                  "cut -d' ' -f5 /proc/$$/stat > '"
                      + tools.record(u"group.tmp"_s)
                      + "'\n"
                        "mv '"
                      + tools.record(u"group.tmp"_s) + "' '" + tools.record(u"group"_s)
                      + "'\n"
                        "echo started\n"
                        "wait\n");
    QCoro::Task<WriterResult<QString>> run = CLIWriter::repondre(CLIWriter::Tool::claude, u"S"_s, u"U"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !tools.read(u"group"_s).isEmpty(); }, 30s));
    const qint64 group = tools.read(u"group"_s).trimmed().toLongLong();
    ASSERT_GT(group, 1);

    clock.advance(1499s);
    EXPECT_FALSE(run.isReady());
    EXPECT_TRUE(groupHasLiveProcess(group));

    clock.advance(1s); // the termination request
    clock.advance(5s); // the kill
    ASSERT_TRUE(processEventsUntil([&] { return run.isReady(); }, 30s));
    const WriterResult<QString> result = fakes::waitForTask(std::move(run));
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(std::holds_alternative<CLIWriterError>(result.error()));
    EXPECT_EQ(std::get<CLIWriterError>(result.error()).cas, CLIWriterError::Case::failed);
    EXPECT_TRUE(result.errorDescription().startsWith(u"Le CLI a échoué : code "_s));
    // Checks that the child that ignored the termination request also ended, not only the tool.
    EXPECT_TRUE(processEventsUntil([&] { return !groupHasLiveProcess(group); }, 30s));
}

TEST(CLIWriter, AShellThatCannotStartIsALaunchFailure)
{
    FakeTools tools;
    CLIWriter::setShell(u"/nonexistent/zsh"_s);
    const WriterResult<QString> result =
        fakes::waitForTask(CLIWriter::repondre(CLIWriter::Tool::claude, u"S"_s, u"U"_s));
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(std::holds_alternative<CLIWriterError>(result.error()));
    EXPECT_EQ(std::get<CLIWriterError>(result.error()).cas, CLIWriterError::Case::launchFailed);
    EXPECT_TRUE(result.errorDescription().startsWith(u"Lancement du CLI impossible : "_s));
    // The prefix is 30 characters long, so this checks that a reason follows it.
    EXPECT_GT(result.errorDescription().size(), 31);
}
