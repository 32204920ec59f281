#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

// Records the app's log lines while it lives (and still prints them), so a test can check the exact line
// a failure logs. One at a time.
class LogRecorder
{
public:
    struct Line
    {
        QtMsgType type;
        QString category; // without the app's subsystem prefix: "base", "instance", ...
        QString message;
    };

    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QList<Line> lines() const;
    /// The messages logged in one category, in order.
    QStringList messages(const QString& category) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous = nullptr;
};
