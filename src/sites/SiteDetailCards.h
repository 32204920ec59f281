#pragma once

#include "platform/ui/TextStyle.h"
#include "platform/ui/ThemeColor.h"
#include "sites/ContentCardContent.h"
#include "sites/MetricsGridContent.h"
#include "sites/SiteCardsContent.h"
#include "sites/SiteDetailContent.h"
#include "sites/VersionsCardContent.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

// The widgets of the cards of a site's page, each drawn from its content; texts from outside are plain text.
// Colours are resolved for `where`, the page, which builds its cards again when the appearance changes.
namespace sitecards
{
/// A plain-text label in a text style and colour.
QLabel* label(const QString& text,
              TextStyle style,
              const ThemeColor& colour,
              const QWidget* where,
              std::optional<QFont::Weight> weight = std::nullopt);
/// A symbol drawn at the size of a text style.
QLabel* symbol(const QString& name, TextStyle style, const ThemeColor& colour, const QWidget* where);

QWidget* metricsGrid(const QList<MetricTile>& tiles);
/// `open` is called with the update page of a button.
QWidget*
versionsCard(const VersionsCardContent& content, const QWidget* where, const std::function<void(const QString&)>& open);
/// `open` is called with the address of a discussion row.
QWidget*
contentCard(const ContentCardContent& content, const QWidget* where, const std::function<void(const QString&)>& open);
QWidget* gaCard(const GaCardContent& content, const QWidget* where);
QWidget* chartCard(const ChartCardContent& content, const QWidget* where);
QWidget* historyCard(const HistoryCardContent& content, const QWidget* where);
QWidget* notesCard(const NotesCardContent& content, const QWidget* where);
/// A card whose rows are in a column with `spacing` between them; the column is returned through `column`.
QWidget* card(const QString& objectName, int spacing, QVBoxLayout*& column);
} // namespace sitecards
