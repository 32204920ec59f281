#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The screen shown in place of the app when its store did not open: the file, the error, and three ways
// out (reveal the file, restore a backup, quit). It writes nothing.
class ErreurOuvertureBaseView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> reveal;  // shows the store file in the file manager
        std::function<void()> restore; // the restore command, without a store
        std::function<void()> quit;    // ends the app
    };

    /// Actions left empty take the desktop's: the file manager's reveal of `chemin` and the app's quit.
    ErreurOuvertureBaseView(const QString& chemin, const QString& erreur, Actions actions, QWidget* parent = nullptr);

private:
    void refresh();

    QString m_chemin;
    QString m_erreur;
    Actions m_actions;
    QLabel* m_title;
    QLabel* m_explanation;
    QLabel* m_path;
    QLabel* m_error;
    QPushButton* m_revealButton;
    QPushButton* m_restoreButton;
    QPushButton* m_quitButton;
};
