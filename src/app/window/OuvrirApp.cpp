#include "app/window/OuvrirApp.h"

#include "app/window/MainWindow.h"

#include <QApplication>
#include <QWidget>

QList<QWidget*> ouvrirApp()
{
    QList<QWidget*> treated;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // A closed main window is hidden, not gone; it cannot come back from here.
        if (!qobject_cast<MainWindow*>(window) || !window->isVisible()) {
            continue;
        }
        if (window->isMinimized()) {
            window->showNormal();
        }
        window->raise();
        window->activateWindow();
        treated.append(window);
    }
    return treated;
}
