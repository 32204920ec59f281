/*
 * Captures Qt log messages into a process-wide list while one LogRecorder lives. The constructor
 * installs a static handler and keeps the handler it replaced; the handler appends each line under
 * a mutex and forwards it to that earlier handler; the destructor restores it. The state is
 * file-static because a Qt message handler is a plain function.
 */
#include "fakes/LogRecorder.h"

#include "platform/log/Log.h"

#include <QMutex>

namespace
{
QMutex s_mutex;
QList<LogRecorder::Line> s_lines;
LogRecorder* s_current = nullptr;
QtMessageHandler s_previous = nullptr;
} // namespace

LogRecorder::LogRecorder()
{
    QMutexLocker lock(&s_mutex);
    // Only one recorder may exist at a time.
    Q_ASSERT(!s_current);
    s_current = this;
    s_lines.clear();
    m_previous = qInstallMessageHandler(&LogRecorder::handle);
    s_previous = m_previous;
}

LogRecorder::~LogRecorder()
{
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&s_mutex);
    s_current = nullptr;
    s_previous = nullptr;
}

QList<LogRecorder::Line> LogRecorder::lines() const
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

QStringList LogRecorder::messages(const QString& category) const
{
    QStringList result;
    for (const Line& line : lines()) {
        if (line.category == category) {
            result.append(line.message);
        }
    }
    return result;
}

void LogRecorder::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s_mutex);
        s_lines.append(Line{type, vrnlog::categoryOf(context.category ? context.category : ""), message});
        previous = s_previous;
    }
    // The call is forwarded outside the lock, so an earlier handler that logs again cannot block
    // on the mutex.
    if (previous) {
        previous(type, context, message);
    }
}
