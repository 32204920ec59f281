/*
 * Backs Presenter with one process-wide State. Each box or picker first logs what it would show,
 * then returns the front of its test queue when one is waiting, and only otherwise opens a Qt
 * dialog. message() takes from answers, choose() and alert() share choices, and the four pickers
 * share paths, so queued paths are used in call order whichever picker asks. The logs only grow
 * until reset() replaces the whole State.
 */
#include "platform/ui/Presenter.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>

namespace
{
// The three deques are first-in, first-out queues of prepared answers; the string lists are logs
// in call order that only reset() empties.
struct State
{
    std::deque<QMessageBox::StandardButton> answers;
    // An empty entry answers as if the user cancelled the picker.
    std::deque<std::optional<QString>> paths;
    // Shared by choose() and alert(): an entry queued for one may be taken by the other.
    std::deque<std::optional<int>> choices;
    QList<Presenter::Message> messages;
    QStringList pickerTitles;
    QStringList acceptLabels;
    QStringList savedNames;
    // chooseFile logs its filter string as given, chooseSaveFile its list joined by ";;".
    QStringList pickerFilters;
    QStringList pickerMessages;
    QStringList pickerStarts;
};

State& state()
{
    static State s;
    return s;
}

// The outer optional is empty when no path is queued, telling the caller to show a dialog; the
// inner one is the queued answer, itself empty for a queued cancel.
std::optional<std::optional<QString>> takePath()
{
    if (state().paths.empty()) {
        return std::nullopt;
    }
    std::optional<QString> path = state().paths.front();
    state().paths.pop_front();
    return path;
}

// The extension of a name filter ("pdf" for "PDF (*.pdf)"); empty for one that takes every name.
QString presenterSuffixe(const QString& filtre)
{
    // For "Images (*.png *.jpg)" the parentheses are at 7 and 19, the patterns read "*.png *.jpg",
    // and the first "*." pattern gives "png". A filter without parentheses is read whole as its
    // patterns.
    const qsizetype ouvre = filtre.lastIndexOf(u'(');
    const qsizetype ferme = filtre.lastIndexOf(u')');
    const QString motifs = ouvre >= 0 && ferme > ouvre ? filtre.mid(ouvre + 1, ferme - ouvre - 1) : filtre;
    for (const QString& motif : motifs.split(u' ', Qt::SkipEmptyParts)) {
        const QString extension = motif.mid(2);
        // Patterns such as "*.tar.*" or "*.j?g" name no fixed extension and are skipped; "*" alone
        // fails the "*." test, so a catch-all filter gives an empty suffix.
        if (motif.startsWith(QLatin1String("*.")) && !extension.isEmpty() && !extension.contains(u'*')
            && !extension.contains(u'?') && !extension.contains(u'[')) {
            return extension;
        }
    }
    return {};
}

// A file picker whose confirm button also takes a folder: the selected one, or the one shown when nothing is
// selected. Qt's own dialog would open the folder instead; double-clicking still does.
class PresenterItemDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // A folder, whether selected, typed or merely shown, ends the dialog through QDialog::accept,
    // skipping QFileDialog::accept, which would enter it; anything else is left to QFileDialog's
    // own handling of files.
    void accept() override
    {
        const QStringList selected = selectedFiles();
        QString item = selected.isEmpty() ? directory().absolutePath() : selected.constFirst();
        if (selected.isEmpty()) {
            // A folder named in the name field, typed or selected before the listing came in, is the answer:
            // the dialog lists no folder among the selected files of a file picker.
            const auto* nom = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const QString nomSaisi = nom ? nom->text().trimmed() : QString();
            if (!nomSaisi.isEmpty()) {
                // A relative name is joined to the shown folder; an absolute one is kept as typed.
                item = directory().absoluteFilePath(nomSaisi);
            }
        }
        if (QFileInfo(item).isDir()) {
            m_item = item;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    /// The item accepted; empty when cancelled.
    QString item() const
    {
        if (!m_item.isEmpty()) {
            return m_item;
        }
        // m_item is set only for a folder; otherwise this is the file Qt accepted, or an empty
        // string when there is none.
        return selectedFiles().value(0);
    }

private:
    QString m_item;
};
} // namespace

// The message is logged, with no actions, before the queue is checked, so a test sees it even when
// it is answered in advance.
QMessageBox::StandardButton Presenter::message(QWidget* parent,
                                               QMessageBox::Icon icon,
                                               const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    state().messages.append({icon, title, text, {}});
    if (!state().answers.empty()) {
        const QMessageBox::StandardButton answer = state().answers.front();
        state().answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // Plain text keeps tags or entities in record texts from being rendered.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    const int chosen = box.exec();
    // A result of 0, the NoButton value, is answered with defaultButton; any other result is the
    // standard button's value.
    return chosen == 0 ? defaultButton : QMessageBox::StandardButton(chosen);
}

// Each action gets a destructive-role button and Cancel is the default, so Enter cancels. For
// {"Delete", "Delete all"}, clicking the second returns 1; clicking Cancel leaves clickedButton
// outside the list, indexOf gives -1 and the answer is empty.
std::optional<int> Presenter::choose(QWidget* parent,
                                     QMessageBox::Icon icon,
                                     const QString& title,
                                     const QString& text,
                                     const QStringList& actions,
                                     const QString& cancel)
{
    state().messages.append({icon, title, text, actions});
    if (!state().choices.empty()) {
        const std::optional<int> choice = state().choices.front();
        state().choices.pop_front();
        return choice;
    }
    QMessageBox box(icon, title, text, QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& action : actions) {
        buttons.append(box.addButton(action, QMessageBox::DestructiveRole));
    }
    box.setDefaultButton(QMessageBox::Cancel);
    if (!cancel.isEmpty()) {
        // The box was built with Cancel, so button(Cancel) exists here.
        box.button(QMessageBox::Cancel)->setText(cancel);
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

// Roles follow position: the button at cancelIndex rejects and answers Escape, the first accepts
// and is the default, and the rest are actions. With {"Save", "Discard", "Cancel"} and cancelIndex
// 2, Escape returns 2; with cancelIndex 0 the first button is both default and escape, with the
// reject role.
std::optional<int> Presenter::alert(QWidget* parent,
                                    QMessageBox::Icon icon,
                                    const QString& title,
                                    const QString& text,
                                    const QStringList& buttons,
                                    int cancelIndex)
{
    state().messages.append({icon, title, text, buttons});
    if (!state().choices.empty()) {
        const std::optional<int> choice = state().choices.front();
        state().choices.pop_front();
        return choice;
    }
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QMessageBox::ButtonRole role = i == cancelIndex ? QMessageBox::RejectRole
                                             : i == 0         ? QMessageBox::AcceptRole
                                                              : QMessageBox::ActionRole;
        QPushButton* button = box.addButton(buttons.at(i), role);
        added.append(button);
        if (i == 0) {
            box.setDefaultButton(button);
        }
        if (i == cancelIndex) {
            box.setEscapeButton(button);
        }
    }
    box.exec();
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

// All four logs are written before the queue is checked, whereas chooseFolder logs only its title
// and accept label, so pickerMessages and pickerStarts hold entries from item pickers alone.
std::optional<QString> Presenter::chooseItem(QWidget* parent,
                                             const QString& title,
                                             const QString& message,
                                             const QString& start,
                                             const QString& accept,
                                             const QString& cancel)
{
    state().pickerTitles.append(title);
    state().acceptLabels.append(accept);
    state().pickerMessages.append(message);
    state().pickerStarts.append(start);
    if (auto queued = takePath()) {
        return *queued;
    }
    PresenterItemDialog dialog(parent, title, start);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the native one cannot take a file or a folder
    // ExistingFile lets Qt itself accept only existing files; folders get through the overridden
    // accept().
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, accept);
    if (!cancel.isEmpty()) {
        dialog.setLabelText(QFileDialog::Reject, cancel);
    }
    // Qt renames the confirm button "Open" while a folder is selected (to go into it); here a folder is an
    // answer too, so the button keeps its own title.
    if (auto* boutons = dialog.findChild<QDialogButtonBox*>()) {
        // Captures the button box pointer and the label by value; each connection below uses the
        // box as context, so they end with it.
        const auto retitrer = [boutons, accept] {
            for (QAbstractButton* bouton : boutons->buttons()) {
                if (boutons->buttonRole(bouton) == QDialogButtonBox::AcceptRole && bouton->text() != accept) {
                    bouton->setText(accept);
                }
            }
        };
        QObject::connect(&dialog, &QFileDialog::currentChanged, boutons, retitrer);
        QObject::connect(&dialog, &QFileDialog::directoryEntered, boutons, retitrer);
        if (auto* nom = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            QObject::connect(nom, &QLineEdit::textChanged, boutons, retitrer);
        }
        // The listing comes in later, on a thread of its own, and Qt titles the button again then.
        if (auto* modele = dialog.findChild<QFileSystemModel*>()) {
            QObject::connect(modele, &QFileSystemModel::directoryLoaded, boutons, retitrer);
        }
    }
    // The widget dialog lays itself out on a grid, and the message goes in a new last row spanning
    // every column. With another layout the message is not shown, though it was logged.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(message, &dialog);
        label->setObjectName(QStringLiteral("pickerMessage"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QString chosen = dialog.item();
    // An accepted dialog with an empty item still counts as cancelled.
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString>
Presenter::chooseFolder(QWidget* parent, const QString& title, const QString& start, const QString& accept)
{
    state().pickerTitles.append(title);
    state().acceptLabels.append(accept);
    if (auto queued = takePath()) {
        return *queued;
    }
    // Without a label the static helper serves; it returns an empty string on cancel.
    if (accept.isEmpty()) {
        const QString chosen = QFileDialog::getExistingDirectory(parent, title, start);
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    }
    // The static helper cannot rename its confirm button.
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, accept);
    // Accepting with no selection answers as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString>
Presenter::chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    state().pickerTitles.append(title);
    state().pickerFilters.append(filter);
    if (auto queued = takePath()) {
        return *queued;
    }
    // The static helper returns an empty string on cancel, mapped here to nothing.
    const QString chosen = QFileDialog::getOpenFileName(parent, title, start, filter);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString>
Presenter::chooseSaveFile(QWidget* parent, const QString& title, const QString& defaultName, const QStringList& filters)
{
    state().pickerTitles.append(title);
    state().savedNames.append(defaultName);
    state().pickerFilters.append(filters.join(u";;"));
    if (auto queued = takePath()) {
        return *queued;
    }
    // defaultName goes in the constructor's directory argument, and the filters as one ";;"-joined
    // string.
    QFileDialog dialog(parent, title, defaultName, filters.join(u";;"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name given without an extension takes the chosen filter's, as the platform's save panels do: the
    // file is then found again under its type, and the overwrite question is asked for the name written.
    const auto suivre = [&dialog](const QString& filtre) {
        dialog.setDefaultSuffix(presenterSuffixe(filtre));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suivre);
    // The first filter is already the selected one. Selecting it again would make Qt's own dialog give the
    // proposed name the filter's extension in place of its own ("Coffre-Varnetholm.sauvegarde" saved as
    // "Coffre-Varnetholm.json").
    suivre(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

void Presenter::setNextAnswer(QMessageBox::StandardButton answer)
{
    // Queued at the back and taken from the front, so answers come out in the order they were set.
    state().answers.push_back(answer);
}

void Presenter::setNextChoice(std::optional<int> choice)
{
    state().choices.push_back(choice);
}

// Passing nothing queues a cancel for the next picker of any kind.
void Presenter::setNextPath(std::optional<QString> path)
{
    state().paths.push_back(std::move(path));
}

QList<Presenter::Message> Presenter::messages()
{
    return state().messages;
}

QStringList Presenter::pickerTitles()
{
    return state().pickerTitles;
}

QStringList Presenter::acceptLabels()
{
    return state().acceptLabels;
}

QStringList Presenter::pickerMessages()
{
    return state().pickerMessages;
}

QStringList Presenter::pickerStarts()
{
    return state().pickerStarts;
}

QStringList Presenter::savedNames()
{
    return state().savedNames;
}

QStringList Presenter::pickerFilters()
{
    return state().pickerFilters;
}

void Presenter::reset()
{
    // Replacing the State empties every log and drops any queued answer not yet taken.
    state() = State();
}
