#pragma once

#include <QPoint>

#include <memory>

class QMenu;
class QWidget;

// The context menus of cards and rows that a redraw replaces. A menu run with QMenu::exec() spins an event
// loop of its own, in which a redraw deletes the card it was asked on (and with it a menu parented to the
// card) while the caller still waits on it. These menus run in the application's loop instead.
namespace menuContextuel
{
/// Shows `menu` at `globalPos` and returns at once; a menu without any action is not shown. The menu goes to
/// `proprietaire`, a widget that outlives the redraws (the page, never the card or row it was asked on),
/// closes with it and deletes itself once closed. Its actions must carry what they need by value: the card
/// may be gone when one is chosen. Main thread. Returns the menu shown, or null.
QMenu* ouvrir(QWidget& proprietaire, std::unique_ptr<QMenu> menu, const QPoint& globalPos);
} // namespace menuContextuel
