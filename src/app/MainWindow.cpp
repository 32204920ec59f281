/*
 * Sets up the empty main window's object name, title and starting size, and brings the window
 * forward on request.
 */
#include "app/MainWindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Varnetholm"));
    resize(1100, 720);
    setCentralWidget(new QWidget(this));
}

void MainWindow::bringToFront()
{
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}
