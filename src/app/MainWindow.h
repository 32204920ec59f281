#pragma once

#include <QMainWindow>

// The app's main window. Its content (the root split view) is filled by the app shell.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    /// Shows the window and brings it in front of the others (a second start of the app asks for this).
    void bringToFront();
};
