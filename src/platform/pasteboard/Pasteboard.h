#pragma once

#include <QObject>
#include <QString>

class Clock;
class QClipboard;

// The general pasteboard: the desktop's clipboard with a change count that moves whenever its content
// changes, whoever changes it (this app or another one), so a delayed clearing can tell whether what it
// copied is still there. Main thread only.
class Pasteboard : public QObject
{
    Q_OBJECT

public:
    /// Watches `clipboard` (the application's, QGuiApplication::clipboard()).
    explicit Pasteboard(QClipboard& clipboard, QObject* parent = nullptr);

    /// The pasteboard of the application's clipboard, created at first use.
    static Pasteboard& general();

    /// A number that differs after every change of the content since it was read.
    qint64 changeCount() const;

    void clearContents();
    void setString(const QString& text);
    /// The plain text on the pasteboard, "" when there is none.
    QString string() const;

private:
    void contentChanged();

    QClipboard& m_clipboard;
    qint64 m_changeCount = 0;
};

/// Copies `text` to the general pasteboard and clears it 35 seconds later, on the app's clock, unless its
/// content has changed meanwhile (another copy, by this app or another one, or a clearing). Each call
/// schedules its own check; nothing is cancelled.
void copierPresse(const QString& text);

/// copierPresse() on a given pasteboard and clock (tests: a virtual clock). Both must outlive the 35 seconds;
/// a pasteboard destroyed before is left alone.
void copierPresse(const QString& text, Pasteboard& pasteboard, Clock& clock);
