#pragma once

#include <QList>

class QWidget;

/// Brings the app to the front: every main window that is open (shown, minimised or not) is restored, raised
/// and activated, in the order the application lists its windows, so the last one ends as the active window.
/// Opens no window: with every main window closed, nothing is shown. Returns the windows it brought forward.
QList<QWidget*> ouvrirApp();
