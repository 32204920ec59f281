#pragma once

#include <QObject>

#include <functional>

class QFileDialog;
class QLineEdit;

// Drives the next Qt file dialog that shows, as a person would: `drive` runs inside the dialog's own event
// loop once it is on screen, and must end it (accept or reject). Waits for that dialog while it lives.
class FileDialogDriver : public QObject
{
public:
    explicit FileDialogDriver(std::function<void(QFileDialog&)> drive);
    ~FileDialogDriver() override;

    /// Whether the dialog showed and `drive` ran.
    bool driven() const
    {
        return m_driven;
    }

    /// The dialog's name field.
    static QLineEdit& nameField(QFileDialog& dialog);
    /// Types `text` into the name field (a path takes the dialog there), then presses Return in it.
    static void answer(QFileDialog& dialog, const QString& text);
    /// The names the dialog lists in the folder it shows, once `expected` is among them (or after 5 s).
    static QStringList listedOnce(QFileDialog& dialog, const QString& expected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QFileDialog&)> m_drive;
    bool m_waiting = true;
    bool m_driven = false;
};
