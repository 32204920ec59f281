/*
 * Builds the widgets of a site's detail page from the content structs, with one function per card.
 * Each card starts from card, which returns a CardBackground frame and hands back an inner column
 * layout; the card function then fills it with header rows, labels, badges and buttons. Labels,
 * symbols and buttons take ThemeColor values and resolve them through the themed helpers. The
 * chart reapplies its colours in a themed::follow callback, because chart series keep whatever
 * colour they were given. Buttons that lead elsewhere call the caller's open function with a URL
 * copied into their handler.
 */
#include "sites/detail/SiteDetailCards.h"

#include "kit/StatusDot.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/controls/TransparentChartView.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace
{
// A chip of the versions grid: its row of texts on a faint capsule.
class VersionChipWidget : public QWidget
{
public:
    explicit VersionChipWidget(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // A Maximum width keeps each chip at its content width instead of stretching across its
        // grid cell. The height stays at the row's hint.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A radius of half the height rounds both ends fully into the capsule. The stroke colour
        // is taken at 35% opacity so it stays faint.
        const QRectF bounds(rect());
        shapes::panel(painter,
                      bounds,
                      bounds.height() / 2,
                      shapes::withOpacity(Theme::panelStroke().resolved(this), 0.35));
    }
};

QHBoxLayout* sitecardsRow(int spacing)
{
    // Zero margins keep nested rows aligned with the card's column edges; only the spacing between
    // items varies by caller.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel* sitecardsHeadline(const QString& text)
{
    return sitecards::label(text, TextStyle::headline, Theme::text());
}

// A label and a figure below it, sharing a row in equal columns.
QWidget* sitecardsStat(const QString& label, const QString& value, const QString& delta, const ThemeColor& deltaTint)
{
    // Returns a widget rather than a bare layout, so callers can give each stat stretch 1 and get
    // equal columns.
    auto* stat = new QWidget;
    auto* column = new QVBoxLayout(stat);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(sitecards::label(label, TextStyle::caption2, Theme::secondaryText()));
    auto* figures = sitecardsRow(5);
    QLabel* valueLabel = sitecards::label(value, TextStyle::title3, Theme::text(), QFont::DemiBold);
    valueLabel->setObjectName(QStringLiteral("statValue"));
    figures->addWidget(valueLabel);
    // The delta label is only created when there is a delta. gaCard passes an empty one, so its
    // figures show the value alone.
    if (!delta.isEmpty()) {
        QLabel* deltaLabel = sitecards::label(delta, TextStyle::caption2, deltaTint, QFont::DemiBold);
        deltaLabel->setObjectName(QStringLiteral("statDelta"));
        figures->addWidget(deltaLabel);
    }
    // The stretch keeps value and delta packed at the left of their column.
    figures->addStretch(1);
    column->addLayout(figures);
    stat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return stat;
}
} // namespace

namespace sitecards
{
QLabel* label(const QString& text, TextStyle style, const ThemeColor& colour, std::optional<QFont::Weight> weight)
{
    auto* label = new QLabel(text);
    // PlainText stops Qt from guessing rich text, so outside text containing tags is shown
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(style, weight));
    themed::setTextColour(*label, colour);
    return label;
}

QLabel* symbol(const QString& name, TextStyle style, const ThemeColor& colour)
{
    // The square box is derived from the text style's pixel size, so a symbol beside caption text
    // is scaled like that caption.
    const int box = symbols::boxFor(textstyle::pixelSize(style));
    auto* label = new QLabel;
    themed::setSymbol(*label, name, colour, box);
    // A fixed size stops layouts from stretching or squashing the symbol.
    label->setFixedSize(box, box);
    return label;
}

void tintButton(QPushButton& button, const QString& symbolName, const ThemeColor& colour, bool tintText)
{
    // The lambda copies the name, colour and flag but holds the button by reference. Because
    // themed::follow runs it, the icon and text colour are recomputed when the appearance changes.
    themed::follow(button, [&button, symbolName, colour, tintText] {
        // The colour is resolved against the appearance around the button itself, not a global
        // one.
        const QColor tint = colour.resolved(themed::appearanceAround(button));
        button.setIcon(symbols::icon(symbolName, tint));
        if (tintText) {
            QPalette palette; // this one role only: the others keep following the window
            palette.setColor(QPalette::ButtonText, tint);
            button.setPalette(palette);
        }
    });
}

QWidget* card(const QString& objectName, int spacing, QVBoxLayout*& column)
{
    auto* content = new QWidget;
    // The column is handed back through the reference parameter. Callers must fill column and
    // place the returned frame, not content.
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // content is passed to CardBackground. The frame carries the object name and size policy, not
    // the content widget.
    auto* frame = new CardBackground(content);
    frame->setObjectName(objectName);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return frame;
}

QWidget* metricsGrid(const QList<MetricTile>& tiles)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("metricsGrid"));
    auto* layout = new AdaptiveGridLayout(130, 12, 12, Qt::AlignHCenter, grid);
    for (const MetricTile& tile : tiles) {
        // Tiles are built never alarmed and with an empty detail line, in the order the list gives
        // them.
        layout->addWidget(new KPITile({tile.title, tile.value, tile.symbol, tile.tint, false, QString()}));
    }
    return grid;
}

QWidget* versionsCard(const VersionsCardContent& content, const std::function<void(const QString&)>& open)
{
    // column is set by the card call on the next line; it is null until then.
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("versionsCard"), 10, column);
    auto* header = sitecardsRow(8);
    header->addWidget(symbol(QStringLiteral("square.stack.3d.up.fill"), TextStyle::headline, Theme::horizon()));
    header->addWidget(sitecardsHeadline(content.title));
    header->addStretch(1);
    column->addLayout(header);

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("versionChips"));
    auto* grid = new AdaptiveGridLayout(170, 10, 8, Qt::AlignLeft, chips);
    for (const ChipVersion& chip : content.chips) {
        auto* widget = new VersionChipWidget;
        // The chip's label goes into its object name ("chip_" followed by the label), so each chip
        // can be found by name.
        widget->setObjectName(QStringLiteral("chip_") + chip.label);
        auto* row = new QHBoxLayout(widget);
        row->setContentsMargins(9, 4, 9, 4);
        row->setSpacing(6);
        row->addWidget(label(chip.label, TextStyle::caption, Theme::text(), QFont::DemiBold));
        QLabel* version =
            label(chip.version, TextStyle::caption, chip.present ? Theme::secondaryText() : Theme::horizon());
        version->setObjectName(QStringLiteral("versionLabel"));
        row->addWidget(version);
        // A pastille adds an optional symbol and a caption, both in its own tint. Without one, the
        // chip is just label and version.
        if (chip.pastille) {
            if (!chip.pastille->symbol.isEmpty()) {
                row->addWidget(symbol(chip.pastille->symbol, TextStyle::caption2, chip.pastille->tint));
            }
            QLabel* pill = label(chip.pastille->text, TextStyle::caption2, chip.pastille->tint, QFont::DemiBold);
            pill->setObjectName(QStringLiteral("pastilleLabel"));
            row->addWidget(pill);
        }
        grid->addWidget(widget);
    }
    column->addWidget(chips);

    // The row of update buttons is added only when there is at least one action.
    if (!content.actions.isEmpty()) {
        auto* buttons = sitecardsRow(8);
        for (const ActionMiseAJour& action : content.actions) {
            auto* button = new QPushButton(action.label);
            button->setObjectName(QStringLiteral("miseAJour_") + action.nom);
            tintButton(*button, QStringLiteral("arrow.triangle.2.circlepath"), Theme::amber(), true);
            // The URL is copied into a local so the handler holds its own string rather than the
            // loop variable.
            const QString url = action.url;
            // With the button as context, the connection goes away with the button. Since open is
            // captured by copy, the caller's function object need not stay alive.
            QObject::connect(button, &QPushButton::clicked, button, [open, url] { open(url); });
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    return frame;
}

QWidget* contentCard(const ContentCardContent& content, const std::function<void(const QString&)>& open)
{
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("contentCard"), 12, column);
    auto* header = sitecardsRow(8);
    header->addWidget(symbol(content.symbol, TextStyle::headline, Theme::horizon()));
    header->addWidget(sitecardsHeadline(content.title));
    header->addStretch(1);
    // The check time sits after the stretch, at the header's right end, and is skipped when empty.
    if (!content.checkedAt.isEmpty()) {
        header->addWidget(label(content.checkedAt, TextStyle::caption2, Theme::secondaryText()));
    }
    column->addLayout(header);
    // The error row sits right under the header, wraps, and takes the free width through stretch
    // factor 1.
    if (!content.error.isEmpty()) {
        auto* error = sitecardsRow(6);
        error->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption, Theme::amber()));
        QLabel* text = label(content.error, TextStyle::caption, Theme::amber());
        text->setObjectName(QStringLiteral("contentErrorLabel"));
        text->setWordWrap(true);
        error->addWidget(text, 1);
        column->addLayout(error);
    }
    if (!content.stats.isEmpty()) {
        auto* stats = sitecardsRow(12);
        // Each stat gets stretch 1, so three stats share the row in thirds.
        for (const ContentStat& stat : content.stats) {
            stats->addWidget(sitecardsStat(stat.label, stat.value, stat.delta, stat.deltaTint), 1);
        }
        column->addLayout(stats);
    }
    // The post block is shown only when latestPost is set. Its title comes from latestPostTitle,
    // not from latestPost, and its date line is skipped when empty.
    if (content.latestPost) {
        auto* post = new QVBoxLayout;
        post->setSpacing(2);
        post->addWidget(label(content.latestPost->label, TextStyle::caption2, Theme::secondaryText()));
        QLabel* title = label(content.latestPostTitle, TextStyle::callout, Theme::text());
        title->setWordWrap(true);
        post->addWidget(title);
        if (!content.latestPost->date.isEmpty()) {
            post->addWidget(label(content.latestPost->date, TextStyle::caption, Theme::secondaryText()));
        }
        column->addLayout(post);
    }
    // The comment line comes before the last-activity line; either is skipped when absent.
    for (const std::optional<ContentDateRow>& line : {content.latestComment, content.lastActivity}) {
        if (line) {
            auto* row = sitecardsRow(6);
            row->addWidget(label(line->label, TextStyle::caption, Theme::secondaryText()));
            row->addWidget(label(line->date, TextStyle::caption, Theme::text()));
            row->addStretch(1);
            column->addLayout(row);
        }
    }
    if (!content.discussionsHeading.isEmpty()) {
        column->addWidget(label(content.discussionsHeading, TextStyle::caption2, Theme::secondaryText()));
    }
    // Each discussion is a flat button that holds its own row layout, so the whole row is
    // clickable.
    for (const DiscussionRow& discussion : content.discussions) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("discussionButton"));
        button->setFlat(true);
        // Disabled rows keep the arrow cursor and get no trailing arrow symbol, so nothing
        // suggests they can be opened.
        button->setEnabled(discussion.enabled);
        button->setCursor(discussion.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(8);
        row->addWidget(symbol(QStringLiteral("bubble.left"), TextStyle::caption2, Theme::sky()));
        QLabel* title = label(discussion.title, TextStyle::callout, Theme::text());
        title->setObjectName(QStringLiteral("discussionTitle"));
        row->addWidget(title, 1);
        row->addWidget(label(discussion.messages, TextStyle::caption, Theme::secondaryText()));
        if (!discussion.date.isEmpty()) {
            row->addWidget(label(discussion.date, TextStyle::caption2, Theme::secondaryText()));
        }
        if (discussion.enabled) {
            row->addWidget(symbol(QStringLiteral("arrow.up.forward.circle"), TextStyle::caption2, Theme::sky()));
        }
        // The minimum height is taken from the hosted row, because a button's own size hint does
        // not count a layout placed inside it.
        button->setMinimumHeight(row->sizeHint().height());
        const QString url = discussion.url;
        QObject::connect(button, &QPushButton::clicked, button, [open, url] { open(url); });
        column->addWidget(button);
    }
    return frame;
}

QWidget* gaCard(const GaCardContent& content)
{
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("gaCard"), 10, column);
    auto* header = sitecardsRow(8);
    header->addWidget(symbol(QStringLiteral("chart.bar.xaxis"), TextStyle::headline, Theme::horizon()));
    QLabel* title = sitecardsHeadline(content.title);
    title->setObjectName(QStringLiteral("gaTitle"));
    header->addWidget(title);
    header->addStretch(1);
    // The realtime badge appears at the header's right end only when the content set one.
    if (!content.realtimeBadge.isEmpty()) {
        auto* badge = new TagBadge(content.realtimeBadge, Theme::ok());
        badge->setObjectName(QStringLiteral("realtimeBadge"));
        header->addWidget(badge);
    }
    column->addLayout(header);
    // Figures win. The progress bar shows only when there are none and loading is true, and with
    // neither the card has just its header.
    if (!content.figures.isEmpty()) {
        auto* figures = sitecardsRow(12);
        for (const MiniStat& stat : content.figures) {
            figures->addWidget(sitecardsStat(stat.label, stat.value, QString(), Theme::ok()), 1);
        }
        column->addLayout(figures);
    } else if (content.loading) {
        auto* progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("gaProgress"));
        // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumSize(120, 8);
        column->addWidget(progress);
    }
    return frame;
}

QWidget* chartCard(const ChartCardContent& content)
{
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("chartCard"), 10, column);
    column->addWidget(sitecardsHeadline(content.title));
    // An empty point list means fewer than two samples were available. The card then ends with the
    // empty text and builds no chart.
    if (content.points.isEmpty()) {
        QLabel* empty = label(content.emptyText, TextStyle::caption, Theme::secondaryText());
        empty->setObjectName(QStringLiteral("chartEmptyLabel"));
        column->addWidget(empty);
        return frame;
    }
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    auto* line = new QSplineSeries;
    line->setObjectName(QStringLiteral("responseLine"));
    auto* downs = new QScatterSeries;
    downs->setObjectName(QStringLiteral("downPoints"));
    downs->setMarkerSize(8);
    qint64 highest = 0;
    for (const ChartPoint& point : content.points) {
        // The x value is milliseconds since the epoch, the unit a QDateTimeAxis reads.
        const qreal x = qreal(point.date.toMSecsSinceEpoch());
        line->append(x, qreal(point.responseMs));
        // A down point appears both on the line and as a scatter marker at the same coordinates,
        // so it stands out in the down colour.
        if (point.down) {
            downs->append(x, qreal(point.responseMs));
        }
        highest = std::max(highest, point.responseMs);
    }
    chart->addSeries(line);
    chart->addSeries(downs);
    auto* xAxis = new QDateTimeAxis;
    xAxis->setFormat(QStringLiteral("dd/MM HH:mm"));
    xAxis->setTickCount(5);
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QStringLiteral("ms"));
    yAxis->setLabelFormat(QStringLiteral("%d"));
    // The axis top is 10% above the highest response time, with a floor of 10 ms: a highest of 245
    // gives 269.5, and a highest of 0 gives 11.
    yAxis->setRange(0, std::max<qint64>(10, highest) * 1.1);
    // Each axis is added to the chart and then attached to both series, so the line and the
    // markers share one scale.
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(xAxis), static_cast<QAbstractAxis*>(yAxis)}) {
        axis->setLabelsFont(textstyle::font(TextStyle::caption2));
        chart->addAxis(axis, axis == xAxis ? Qt::AlignBottom : Qt::AlignLeft);
        line->attachAxis(axis);
        downs->attachAxis(axis);
    }
    QChartView* view = charts::transparentView(chart);
    view->setObjectName(QStringLiteral("responseChart"));
    view->setFixedHeight(180);
    // The series and axes keep the colours they are given: they are given again when the appearance turns.
    themed::follow(*view, [view, line, downs, xAxis, yAxis] {
        const Appearance appearance = themed::appearanceAround(*view);
        line->setPen(QPen(Theme::sky().resolved(appearance), 2));
        downs->setColor(Theme::down().resolved(appearance));
        downs->setBorderColor(Theme::down().resolved(appearance));
        const QColor axisText = Theme::secondaryText().resolved(appearance);
        const QColor grid = shapes::withOpacity(Theme::panelStroke().resolved(appearance), 0.8);
        for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(xAxis), static_cast<QAbstractAxis*>(yAxis)}) {
            axis->setLabelsColor(axisText);
            axis->setTitleBrush(axisText);
            axis->setGridLineColor(grid);
            axis->setLinePenColor(grid);
        }
    });
    column->addWidget(view);
    return frame;
}

QWidget* historyCard(const HistoryCardContent& content)
{
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("historyCard"), 8, column);
    column->addWidget(sitecardsHeadline(content.title));
    // The empty text and the rows are independent here; the content side sets the text only when
    // there are no rows.
    if (!content.emptyText.isEmpty()) {
        column->addWidget(label(content.emptyText, TextStyle::caption, Theme::secondaryText()));
    }
    for (const HistoryRow& history : content.rows) {
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("historyRow"));
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new StatusDot(history.status, 8));
        row->addWidget(label(history.date, TextStyle::caption, Theme::text()));
        if (!history.code.isEmpty()) {
            row->addWidget(new TagBadge(history.code, history.codeTint));
        }
        if (!history.error.isEmpty()) {
            QLabel* error = label(history.error, TextStyle::caption, Theme::down());
            error->setObjectName(QStringLiteral("historyError"));
            // Ignored width with a minimum of 0 lets a long error shrink and be cut instead of
            // widening the row. It still takes the free space through stretch 1.
            error->setMinimumWidth(0);
            error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(error, 1);
        } else {
            // Without an error, the stretch still pushes the response time to the right end.
            row->addStretch(1);
        }
        if (!history.responseTime.isEmpty()) {
            row->addWidget(label(history.responseTime, TextStyle::caption, Theme::secondaryText()));
        }
        column->addWidget(rowWidget);
    }
    return frame;
}

QWidget* notesCard(const NotesCardContent& content)
{
    QVBoxLayout* column = nullptr;
    QWidget* frame = card(QStringLiteral("notesCard"), 6, column);
    column->addWidget(sitecardsHeadline(content.title));
    QLabel* notes = label(content.notes, TextStyle::callout, Theme::secondaryText());
    notes->setObjectName(QStringLiteral("notesLabel"));
    notes->setWordWrap(true);
    // Notes can be selected with the mouse for copying but cannot be edited.
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(notes);
    return frame;
}
} // namespace sitecards
