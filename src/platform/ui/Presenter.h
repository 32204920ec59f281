#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <optional>

class QWidget;

/// Every message box and file picker of the app goes through here, so that a test answers them in advance:
/// a queued answer is taken instead of showing anything, and every message asked for is recorded (what
/// the user would have read). Main thread only.
class Presenter
{
public:
    struct Message
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
    };

    /// Shows a modal message box with `buttons` and returns the one chosen (`defaultButton` when the box is
    /// closed otherwise). Texts are shown as plain text.
    static QMessageBox::StandardButton message(QWidget* parent,
                                               QMessageBox::Icon icon,
                                               const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

    /// Asks for an existing folder; nothing when the user cancels.
    static std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start);

    /// Asks for an existing file; nothing when the user cancels.
    static std::optional<QString>
    chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter = QString());

    // For tests: answers for the next boxes and pickers, taken in order, and what was asked.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static void setNextPath(std::optional<QString> path);
    static QList<Message> messages();
    static QStringList pickerTitles();
    static void reset();
};
