#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The one way a widget follows a change of appearance (the footer's switch, the settings value, the
// desktop's scheme under "auto"). A widget that resolves its Theme colours in paintEvent needs nothing: the
// window's new palette reaches it and repaints it. A widget that bakes a resolved colour into something
// (a label's palette, a symbol's pixmap, a style sheet) hands that work to `follow`, or uses the setters
// below, and it is done again whenever the appearance where the widget paints turns.
namespace themed
{
/// Runs `restyle` now, then each time the appearance where `widget` paints changes, as long as `widget`
/// lives (its palette changed, from its window, the application or a new parent, and light turned dark or
/// back).
void follow(QWidget& widget, std::function<void()> restyle);

/// The appearance that `follow` reads for `widget`: that of its palette's field roles (base and text),
/// which the setters below leave alone, so a text or fill colour they set never misleads it.
Appearance appearanceAround(const QWidget& widget);

/// `label`'s text in `colour`.
void setTextColour(QLabel& label, const ThemeColor& colour);

/// A new label of plain text in `colour`, its font the default one scaled by `scale`, of weight `weight`.
QLabel* plainLabel(const QString& text, const ThemeColor& colour, qreal scale, QFont::Weight weight);

/// `label` showing the symbol `name` in `colour`, `size` pixels across.
void setSymbol(QLabel& label, const QString& name, const ThemeColor& colour, int size);

/// `widget` filled with `colour` (its background is filled automatically).
void setBackground(QWidget& widget, const ThemeColor& colour);
} // namespace themed
