#include "platform/ui/Presenter.h"

#include <QFileDialog>

#include <deque>

namespace
{
struct State
{
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<std::optional<QString>> paths;
    QList<Presenter::Message> messages;
    QStringList pickerTitles;
};

State& state()
{
    static State s;
    return s;
}

std::optional<std::optional<QString>> takePath()
{
    if (state().paths.empty()) {
        return std::nullopt;
    }
    std::optional<QString> path = state().paths.front();
    state().paths.pop_front();
    return path;
}
} // namespace

QMessageBox::StandardButton Presenter::message(QWidget* parent,
                                               QMessageBox::Icon icon,
                                               const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    state().messages.append({icon, title, text});
    if (!state().answers.empty()) {
        const QMessageBox::StandardButton answer = state().answers.front();
        state().answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    const int chosen = box.exec();
    return chosen == 0 ? defaultButton : QMessageBox::StandardButton(chosen);
}

std::optional<QString> Presenter::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    state().pickerTitles.append(title);
    if (auto queued = takePath()) {
        return *queued;
    }
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, start);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString>
Presenter::chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    state().pickerTitles.append(title);
    if (auto queued = takePath()) {
        return *queued;
    }
    const QString chosen = QFileDialog::getOpenFileName(parent, title, start, filter);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

void Presenter::setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.push_back(answer);
}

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

void Presenter::reset()
{
    state() = State();
}
