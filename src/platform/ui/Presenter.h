#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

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
        QStringList actions; // the buttons of choose(), in order; empty for message()
    };

    /// Shows a modal message box with `buttons` and returns the one chosen (`defaultButton` when the box is
    /// closed otherwise). Texts are shown as plain text.
    static QMessageBox::StandardButton message(QWidget* parent,
                                               QMessageBox::Icon icon,
                                               const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

    /// Shows a modal box offering the destructive `actions`, one button each in this order, and the
    /// platform's cancel (labelled `cancel` when given). Returns the index of the action chosen; nothing when
    /// the box is cancelled or closed.
    static std::optional<int> choose(QWidget* parent,
                                     QMessageBox::Icon icon,
                                     const QString& title,
                                     const QString& text,
                                     const QStringList& actions,
                                     const QString& cancel = QString());

    /// Shows a modal alert whose buttons read `buttons`, in this order, the first being the default one and
    /// the one at `cancelIndex` (if any) answering Escape. Returns the index of the button chosen; nothing
    /// when the box is closed otherwise.
    static std::optional<int> alert(QWidget* parent,
                                    QMessageBox::Icon icon,
                                    const QString& title,
                                    const QString& text,
                                    const QStringList& buttons,
                                    int cancelIndex = -1);

    /// Asks for one existing item, a file or a folder (accepting with a folder selected takes that folder,
    /// accepting with nothing selected takes the folder shown). The picker shows `message` above its
    /// buttons, its confirm button titled `accept` and its cancel button `cancel` (the platform's own when
    /// empty); nothing when the user cancels.
    static std::optional<QString> chooseItem(QWidget* parent,
                                             const QString& title,
                                             const QString& message,
                                             const QString& start,
                                             const QString& accept,
                                             const QString& cancel = QString());

    /// Asks for an existing folder, the confirm button titled `accept` when given; nothing when the user
    /// cancels.
    static std::optional<QString>
    chooseFolder(QWidget* parent, const QString& title, const QString& start, const QString& accept = QString());

    /// Asks for an existing file; nothing when the user cancels.
    static std::optional<QString>
    chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter = QString());

    /// Asks where to save a new file, offering `defaultName` and the name filters (Qt's "JSON (*.json)" form,
    /// the first selected); a name chosen without an extension takes the selected filter's. Nothing when the
    /// user cancels.
    static std::optional<QString>
    chooseSaveFile(QWidget* parent, const QString& title, const QString& defaultName, const QStringList& filters);

    // For tests: answers for the next boxes and pickers, taken in order, and what was asked.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    /// The next choose() or alert() returns `choice` (nothing: cancelled).
    static void setNextChoice(std::optional<int> choice);
    static void setNextPath(std::optional<QString> path);
    static QList<Message> messages();
    static QStringList pickerTitles();
    /// The confirm-button titles that the pickers were given, in order (empty text: the platform's own).
    static QStringList acceptLabels();
    /// The messages that the item pickers showed, in order.
    static QStringList pickerMessages();
    /// The folders the item pickers opened in, in order.
    static QStringList pickerStarts();
    /// The default names that the save pickers offered, in order.
    static QStringList savedNames();
    /// The name filters that the file pickers offered, each picker's joined by ";;", in order.
    static QStringList pickerFilters();
    static void reset();
};
