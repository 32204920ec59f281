#include "platform/auth/PresentationProvider.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

QWidget* PresentationProvider::presentationAnchor() const
{
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const QWidgetList widgets = QApplication::topLevelWidgets();
    // QGuiApplication keeps its windows in creation order; the widget list has no order of its own.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (!window->isVisible()) {
            continue;
        }
        for (QWidget* widget : widgets) {
            const Qt::WindowType type = widget->windowType();
            if (widget->windowHandle() == window && (type == Qt::Window || type == Qt::Dialog)) {
                return widget;
            }
        }
    }
    return nullptr;
}
