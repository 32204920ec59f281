#pragma once

#include "platform/ui/theme/ThemeColor.h"
#include "platform/ui/typography/TextStyle.h"
#include "sites/detail/ContentCardContent.h"
#include "sites/detail/MetricsGridContent.h"
#include "sites/detail/SiteCardsContent.h"
#include "sites/detail/SiteDetailContent.h"
#include "sites/detail/VersionsCardContent.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The widgets of the cards of a site's page, each drawn from its content; texts from outside are plain text.
// Colours that a widget keeps (a label's text, a symbol, a button's icon) follow the appearance where it is shown.
namespace sitecards
{
/// A plain-text label in a text style and colour.
QLabel* label(const QString& text,
              TextStyle style,
              const ThemeColor& colour,
              std::optional<QFont::Weight> weight = std::nullopt);
/// A symbol drawn at the size of a text style.
QLabel* symbol(const QString& name, TextStyle style, const ThemeColor& colour);
/// `button`'s icon, the symbol `symbolName` in `colour`, and its text in that colour too when `tintText`.
void tintButton(QPushButton& button, const QString& symbolName, const ThemeColor& colour, bool tintText);

QWidget* metricsGrid(const QList<MetricTile>& tiles);
/// `open` is called with the update page of a button.
QWidget* versionsCard(const VersionsCardContent& content, const std::function<void(const QString&)>& open);
/// `open` is called with the address of a discussion row.
QWidget* contentCard(const ContentCardContent& content, const std::function<void(const QString&)>& open);
QWidget* gaCard(const GaCardContent& content);
QWidget* chartCard(const ChartCardContent& content);
QWidget* historyCard(const HistoryCardContent& content);
QWidget* notesCard(const NotesCardContent& content);
/// A card whose rows are in a column with `spacing` between them; the column is returned through `column`.
QWidget* card(const QString& objectName, int spacing, QVBoxLayout*& column);
} // namespace sitecards
