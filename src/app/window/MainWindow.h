#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class VarnetholmApp;

// A main window of the app: the root view under the save-failure banner while the store is open, the
// store-error screen otherwise, and the File menu. Once it has drawn its first frame it tells the app, which
// then starts the monitor's loop (once per app, however many windows open) and the rest of the launch.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(VarnetholmApp& app, QWidget* parent = nullptr);

    /// Shows the window and brings it in front of the others (a second start of the app asks for this).
    void bringToFront();

    QAction* sauvegarderAction() const
    {
        return m_sauvegarder;
    }
    QAction* restaurerAction() const
    {
        return m_restaurer;
    }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// The first frame is drawn (or was awaited long enough): tells the app, once.
    void appear();
    void retranslate();
    /// Shows the app's running work in the status bar, or hides the bar when none runs.
    void montrerTravail();

    VarnetholmApp& m_app;
    QMenu* m_fileMenu;
    QAction* m_nouvelleFenetre;
    QAction* m_sauvegarder;
    QAction* m_restaurer;
    QAction* m_reglages;
    QAction* m_quitter;
    QLabel* m_travail = nullptr; // the running work's name, once some ran
    bool m_appeared = false;
};
