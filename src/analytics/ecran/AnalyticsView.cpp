/*
 * Builds an analytics page that shows a setup card, a sign-in card, an overview table of
 * properties, or a detail page for one property or one host, inside a titled, scrolling frame.
 * Each redraw rebuilds the whole content widget from two models: analyticsPage::content for the
 * page state and shared texts, and analyticsDetail::detail for the detail pages. Store, settings
 * and sign-in signals go through scheduleRedraw, which queues at most one redraw per event-loop
 * turn. Loads run as detached coroutines: charger is tied to a generation counter that
 * restartLoadIfNeeded bumps, so a superseded load stops at its next step, while sign-in and
 * refresh coroutines touch the page only through a QPointer or not at all. Helpers in the
 * anonymous namespace build themed labels, dividers, spinners, links and bar charts whose colours
 * are set again through themed::follow.
 */
#include "analytics/ecran/AnalyticsView.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "navigation/SidebarItem.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TransparentChartView.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"
#include "platform/workspace/WebOpener.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

namespace
{
// Built once on first use from the page's accent constant and returned by reference, so every
// caller shares the same ThemeColor object.
const ThemeColor& analyticsAccent()
{
    static const ThemeColor colour = ThemeColor::fixed(QLatin1String(analyticsPage::accent));
    return colour;
}

// Maps a figure's tint to a theme colour. secondaryText, and any value that matches none of the
// cases, falls through to Theme::secondaryText.
const ThemeColor& analyticsTeinte(analyticsPage::Teinte teinte)
{
    switch (teinte) {
    case analyticsPage::Teinte::text:
        return Theme::text();
    case analyticsPage::Teinte::ok:
        return Theme::ok();
    case analyticsPage::Teinte::secondaryText:
        break;
    }
    return Theme::secondaryText();
}

// A label on one line that shortens its text in the middle when the row is too narrow.
class AnalyticsNomElide : public QWidget
{
public:
    // The Ignored horizontal policy lets the layout give this label less than its size hint, which
    // is what makes elision possible, but never less than 24 pixels. The accessible name keeps the
    // full text even when the painted text is shortened.
    explicit AnalyticsNomElide(QString text)
        : m_text(std::move(text))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(24);
        setAccessibleName(m_text);
    }

    // Computed from the current width on every call. For example, a name 300 pixels wide in a
    // 120-pixel cell keeps its start and end, with an ellipsis in the middle.
    QString shownText() const
    {
        return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
    }
    // Asks for the full text width so a roomy row shows the name whole, and for one line of
    // height, matching the fixed vertical policy.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    }

protected:
    // The colour is resolved against this widget on each paint, so the next repaint after an
    // appearance change uses the new text colour.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::text().resolved(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
};

// A table row whose whole rectangle, gaps between cells included, answers a click.
class AnalyticsLigneCliquable : public QWidget
{
public:
    explicit AnalyticsLigneCliquable(std::function<void()> onClick)
        : m_onClick(std::move(onClick))
    {
        // The pointing cursor and hover attribute cover the whole row rectangle, including the
        // spacing between cells, since the figure cells let mouse events through.
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Accepting the press stops it from reaching the parent and makes this row the receiver of the
    // matching release, where the click is actually handled.
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on the release, only for the left button and only while the pointer is still inside
        // the row, so dragging off the row cancels the click. An empty callback is skipped.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick) {
            m_onClick();
        }
    }

private:
    std::function<void()> m_onClick;
};

// Plain text format keeps store-supplied names and messages from being read as rich text. Word
// wrap is on unless the caller asks for a single line.
QLabel* analyticsLabel(const QString& text, const ThemeColor& colour, TextStyle style, bool wrap = true)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(style));
    label->setWordWrap(wrap);
    themed::setTextColour(*label, colour);
    return label;
}

// A one-pixel strip painted with the panel stroke colour, used between table rows.
QWidget* analyticsDivider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    themed::setBackground(*line, Theme::panelStroke());
    return line;
}

// A range of 0 to 0 turns the progress bar into a busy indicator with no end. It is shown wherever
// a button waits for an operation to finish.
QProgressBar* analyticsSpinner(const QString& name)
{
    auto* progress = new QProgressBar;
    progress->setObjectName(name);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 8);
    return progress;
}

// A text button without chrome, in the link colour.
QPushButton* analyticsLink(const QString& text, const QString& name)
{
    auto* link = new QPushButton(text);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(textstyle::font(TextStyle::callout));
    // The palette change runs through themed::follow, so the link colour is resolved again when
    // the appearance around the button changes.
    themed::follow(*link, [link] {
        QPalette palette = link->palette();
        palette.setColor(QPalette::ButtonText, Theme::sky().resolved(themed::appearanceAround(*link)));
        link->setPalette(palette);
    });
    return link;
}

// The column of the setup and connect cards.
QVBoxLayout* analyticsCardColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// The five columns: the first takes the width left, the four figures are of one fixed width.
QHBoxLayout* analyticsColumns(QWidget* row, int padding)
{
    // The padding goes above and below the row only. Callers give the first column stretch 1 and
    // each figure the width analyticsPage::largeurNombre.
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, padding, 0, padding);
    columns->setSpacing(10);
    return columns;
}

// A column with no margin, its items `spacing` apart.
QVBoxLayout* analyticsPile(QWidget* content, int spacing)
{
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// A text on one line, cut in the middle when the row is too narrow, in the given colour.
QWidget* analyticsLibelleElide(const QString& text, const QString& name)
{
    auto* label = new AnalyticsNomElide(text);
    label->setObjectName(name);
    label->setFont(textstyle::font(TextStyle::body));
    return label;
}

// A bar chart: one bar per category, at its place, so a category without a value leaves a gap. The axes
// keep the chart's defaults; their titles name what the bars are.
QChartView* analyticsBarChart(const QStringList& categories,
                              const QList<qreal>& values,
                              int height,
                              const ThemeColor& colour,
                              const QString& xTitle,
                              const QString& yTitle,
                              const QString& name)
{
    // The legend and background are hidden and the margins zeroed so the chart sits flush inside
    // its card.
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    // The single set is named after the value axis title.
    auto* set = new QBarSet(yTitle);
    set->append(values);
    auto* series = new QBarSeries;
    series->append(set);
    // Each bar takes 80 percent of its category slot, which leaves a visible gap between
    // neighbouring days or minutes.
    series->setBarWidth(0.8);
    chart->addSeries(series);
    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    xAxis->setTitleText(xTitle);
    xAxis->setTitleVisible(false);
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(yTitle);
    yAxis->setTitleVisible(false);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    // The top of the value axis is the largest value, but at least 1. An all-zero or empty series
    // therefore still gets a valid range of 0 to 1, and negative values never lower the top below
    // 0.
    qreal highest = 0;
    for (qreal value : values) {
        highest = std::max(highest, value);
    }
    yAxis->setRange(0, std::max<qreal>(1, highest));
    // A short chart has room for three value labels: with more, the axis elides them all to "…".
    yAxis->setTickCount(height < 160 ? 3 : 5);
    // applyNiceNumbers runs after the tick count is set, so it may widen the top of the range to
    // reach round tick values.
    yAxis->applyNiceNumbers();
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    // The static casts build one initializer list of the common base type, so both axes are
    // handled by the same loop.
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(xAxis), static_cast<QAbstractAxis*>(yAxis)}) {
        axis->setLabelsFont(textstyle::font(TextStyle::caption2));
    }
    QChartView* view = charts::transparentView(chart);
    view->setObjectName(name);
    view->setFixedHeight(height);
    // The colour's gradient, lighter at the top of each bar, given again when the appearance turns.
    themed::follow(*view, [view, set, xAxis, yAxis, &colour] {
        const Appearance appearance = themed::appearanceAround(*view);
        const QColor base = colour.resolved(appearance);
        QLinearGradient gradient(0, 0, 0, 1);
        // ObjectBoundingMode measures the gradient from 0 to 1 within each bar, so a line from
        // (0,0) to (0,1) runs from the top to the bottom of every bar whatever its height, 25
        // percent lighter at the top.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, base.lighter(125));
        gradient.setColorAt(1, base);
        set->setBrush(gradient);
        set->setPen(Qt::NoPen);
        const QColor axisText = Theme::secondaryText().resolved(appearance);
        const QColor grid = Theme::panelStroke().resolved(appearance);
        for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(xAxis), static_cast<QAbstractAxis*>(yAxis)}) {
            axis->setLabelsColor(axisText);
            axis->setGridLineColor(grid);
            axis->setLinePenColor(grid);
        }
    });
    return view;
}

// Maps a tile's tint to its symbol colour. ok, and any value that matches no case, falls through
// to Theme::ok.
const ThemeColor& analyticsTeinteTuile(analyticsDetail::TeinteTuile teinte)
{
    switch (teinte) {
    case analyticsDetail::TeinteTuile::sky:
        return Theme::sky();
    case analyticsDetail::TeinteTuile::horizon:
        return Theme::horizon();
    case analyticsDetail::TeinteTuile::ok:
        break;
    }
    return Theme::ok();
}

// A card's title: its symbol, then the title in the headline style.
QWidget* analyticsTitreCarte(const QString& symbol, const QString& title)
{
    // The trailing stretch keeps the symbol and title together at the left when the card is wide.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel;
    themed::setSymbol(*icon, symbol, Theme::text(), textstyle::pixelSize(TextStyle::headline));
    layout->addWidget(icon);
    layout->addWidget(analyticsLabel(title, Theme::text(), TextStyle::headline, false));
    layout->addStretch(1);
    return row;
}
} // namespace

AnalyticsView::AnalyticsView(QString property, QString host, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_property(std::move(property))
    , m_host(std::move(host))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("analyticsView"));

    // The body's column ends with a stretch, and redraw inserts content at index 0, ahead of it.
    // The content therefore stays at the top, and extra height goes to the empty space below.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("analyticsBody"));
    m_stack = new QVBoxLayout(body);
    m_stack->setContentsMargins(20, 20, 20, 20);
    m_stack->setSpacing(0);
    m_stack->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // Neither the viewport nor the body fills its background, so the night colour painted in
    // paintEvent shows through behind the cards.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    const Language language = m_environment.settings.language();
    // The title frame wraps the scroll area. Its badge text is replaced on every redraw from
    // m_content.titre.
    m_titre = titrePage(scroll,
                        analyticsPage::titrePage(m_environment.store, m_property, m_host, language),
                        QStringLiteral("chart.bar.xaxis"),
                        analyticsAccent(),
                        analyticsPage::textes(language).aidePage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_titre);

    // Only the client ID and the language change what this page shows. Other settings changes are
    // ignored.
    connect(&m_environment.settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::googleClientID || setting == AppSettings::Setting::languageChoice) {
            scheduleRedraw();
        }
    });
    // A change in the connection state can change the page state and the load identity, so it both
    // redraws and possibly restarts the load.
    connect(&m_environment.auth, &GoogleAuth::isConnectedChanged, this, [this] {
        scheduleRedraw();
        restartLoadIfNeeded();
    });
    AnalyticsStore* store = &m_environment.store;
    // Every store change shares the same coalesced redraw, so a load that emits several of these
    // signals in one turn causes a single rebuild.
    for (auto signal : {&AnalyticsStore::propertiesChanged,
                        &AnalyticsStore::reportsChanged,
                        &AnalyticsStore::realtimeChanged,
                        &AnalyticsStore::etatsChanged,
                        &AnalyticsStore::streamsChanged,
                        &AnalyticsStore::hostsChanged,
                        &AnalyticsStore::hostReportsChanged,
                        &AnalyticsStore::previousChanged,
                        &AnalyticsStore::repartitionsChanged,
                        &AnalyticsStore::realtimePagesChanged,
                        &AnalyticsStore::realtimeMinutesChanged,
                        &AnalyticsStore::infosChanged,
                        &AnalyticsStore::isLoadingChanged,
                        &AnalyticsStore::lastErrorChanged}) {
        connect(store, signal, this, &AnalyticsView::scheduleRedraw);
    }

    // The first redraw runs directly rather than through the queue, so the page has content as
    // soon as it is constructed.
    redraw();
    restartLoadIfNeeded();
}

// Joins the property with the connection flag. For example, property "p1" while signed in gives
// "p1true", and the same property after signing out gives "p1false", which differs and starts a
// new load.
QString AnalyticsView::loadIdentity() const
{
    return m_property + (m_environment.auth.isConnected() ? QStringLiteral("true") : QStringLiteral("false"));
}

void AnalyticsView::restartLoadIfNeeded()
{
    const QString identity = loadIdentity();
    // Repeated connection signals that leave the identity as it was do not start a duplicate load.
    if (identity == m_identity) {
        return;
    }
    m_identity = identity;
    // The load of the former identity stops at its next step; a store load it already started runs to its
    // end and records its real outcome.
    ++m_generation;
    // The coroutine gets a guarded pointer to the page, copies of the property and host, and
    // references to the store and auth, which belong to the environment rather than to the page.
    async::detach(charger(this, m_generation, m_environment.store, m_environment.auth, m_property, m_host));
}

QCoro::Task<> AnalyticsView::charger(QPointer<AnalyticsView> page,
                                     quint64 generation,
                                     AnalyticsStore& store,
                                     GoogleAuth& auth,
                                     QString property,
                                     QString host)
{
    // A step counts as current only while the page still exists and no newer load has bumped the
    // generation. Each check comes after an awaited store call returns.
    const auto current = [&page, generation] {
        return page && page->m_generation == generation;
    };
    // Nothing loads while signed out. The redraw then shows the connect card.
    if (!auth.isConnected()) {
        co_return;
    }
    // The property list is fetched first, and only when empty, since both the overview and the
    // detail pages need it.
    if (store.properties().isEmpty()) {
        co_await store.loadProperties();
        if (!current()) {
            co_return;
        }
    }
    // An empty property means the overview page. It loads the reports of all properties and stops
    // there.
    if (property.isEmpty()) {
        co_await store.loadAllReports(300);
        co_return;
    }
    co_await store.loadDetail(property, host);
    // Hosts are loaded only for a property page: a host page stops after its detail, and so does a
    // load that is no longer current.
    if (!current() || !host.isEmpty()) {
        co_return;
    }
    co_await store.loadHosts(property);
}

void AnalyticsView::signIn()
{
    // m_busy blocks a second sign-in while one is running. connectCard also replaces the button
    // with a spinner while it is set.
    if (m_busy) {
        return;
    }
    m_busy = true;
    // A previous error is cleared at once, and the queued redraw shows the spinner in its place.
    m_errorText.clear();
    scheduleRedraw();
    async::detach(connecter(this, m_environment.auth, m_environment.store));
}

QCoro::Task<> AnalyticsView::connecter(QPointer<AnalyticsView> page, GoogleAuth& auth, AnalyticsStore& store)
{
    // Not owned by the page: the sign-in and its first loads run to their end when the page goes away.
    const GoogleResult<> result = co_await auth.signIn();
    // On success the first loads happen here, without a generation check, and run even if the page
    // has gone.
    if (result) {
        co_await store.loadProperties();
        co_await store.loadAllReports(300);
    } else if (const std::optional<GoogleAuthError> error = result.authError();
               !(error && error->cas == GoogleAuthError::Cas::cancelled)) {
        if (page) {
            page->m_errorText = result.errorDescription();
        }
    }
    // The busy flag is cleared and the card rebuilt only if the page still exists. Otherwise the
    // page's members are not touched.
    if (page) {
        page->m_busy = false;
        page->scheduleRedraw();
    }
}

// The manual refresh of the overview reloads the property list and then every report. It holds no
// page pointer, so it finishes even if the page goes away.
QCoro::Task<> AnalyticsView::rafraichirTout(AnalyticsStore& store)
{
    co_await store.loadProperties();
    co_await store.loadAllReports(0);
}

QCoro::Task<> AnalyticsView::rafraichirDetail(AnalyticsStore& store, QString property, QString host)
{
    co_await store.loadDetail(property, host);
    // A property page also refreshes its host list. A host page refreshes only its own detail.
    if (host.isEmpty()) {
        co_await store.loadHosts(property);
    }
}

void AnalyticsView::signOut()
{
    m_environment.auth.signOut();
    // Only the overview's lists go: the load states keep the dots' last colours.
    m_environment.store.setProperties({});
    m_environment.store.setReports({});
    m_environment.store.setRealtime({});
}

// Several requests in one turn queue a single redraw. Because redraw runs later from the event
// loop, it never deletes a button from inside that button's own click handler.
void AnalyticsView::scheduleRedraw()
{
    if (m_redrawPending) {
        return;
    }
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, &AnalyticsView::redraw, Qt::QueuedConnection);
}

void AnalyticsView::redraw()
{
    // The flag is cleared before rebuilding, so a signal emitted during the rebuild queues a fresh
    // redraw instead of being lost.
    m_redrawPending = false;
    ++m_redrawCount;
    // The builder methods below read m_content and m_detail instead of taking them as arguments,
    // so both must be set before any widget is built.
    m_content = analyticsPage::content(m_environment.store,
                                       m_environment.settings.googleClientID(),
                                       m_environment.auth.isConnected(),
                                       m_property,
                                       m_host,
                                       m_environment.settings.language(),
                                       QLocale());
    m_titre->pastille()->setTexte(m_content.titre);
    // The detail is reset on every redraw, so setup, connect and overview states never keep the
    // figures of an earlier detail page.
    m_detail = {};
    if (m_content.etat == analyticsPage::Etat::property || m_content.etat == analyticsPage::Etat::host) {
        m_detail = analyticsDetail::detail(m_environment.store,
                                           m_property,
                                           m_host,
                                           m_environment.settings.language(),
                                           QLocale());
    }

    auto* shown = new QWidget;
    shown->setObjectName(QStringLiteral("analyticsContent"));
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // A state matching none of the cases leaves the column empty, but the old content is still
    // replaced.
    switch (m_content.etat) {
    case analyticsPage::Etat::setup:
        column->addWidget(setupCard());
        break;
    case analyticsPage::Etat::connect:
        column->addWidget(connectCard());
        break;
    case analyticsPage::Etat::overview:
        column->addWidget(vueDEnsemble());
        break;
    case analyticsPage::Etat::property:
        column->addWidget(detail(m_property));
        break;
    case analyticsPage::Etat::host:
        column->addWidget(detailSite(m_property, m_host));
        break;
    }
    // Called from the event loop or the constructor, never from a handler of the widgets it replaces.
    delete m_shown;
    // If m_shown is null, as before the first content exists, the delete does nothing.
    m_shown = shown;
    m_stack->insertWidget(0, shown);
    shown->show(); // at once: a layout would only show it on a later turn
}

QWidget* AnalyticsView::setupCard()
{
    // The card is a symbol-and-title row, a help paragraph, and two links: one to the credentials
    // console, one to the settings window.
    const analyticsPage::Textes& x = m_content.textes;
    auto* content = new QWidget;
    QVBoxLayout* column = analyticsCardColumn(content);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol, QStringLiteral("chart.bar.xaxis"), Theme::horizon(), 18);
    titleRow->addWidget(symbol);
    titleRow->addWidget(analyticsLabel(x.titreCarte, Theme::text(), TextStyle::headline, false));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(analyticsLabel(x.aideSetup, Theme::secondaryText(), TextStyle::callout));

    auto* links = new QHBoxLayout;
    QPushButton* console = analyticsLink(QLatin1String(analyticsPage::consoleHost), QStringLiteral("consoleLink"));
    // The result of opening the address is discarded, so a failure to open leaves the page
    // unchanged.
    connect(console, &QPushButton::clicked, this, [] {
        (void)workspace::openWebAddress(QLatin1String(analyticsPage::consoleCredentials));
    });
    QPushButton* settings = analyticsLink(x.reglages, QStringLiteral("openSettingsButton"));
    connect(settings, &QPushButton::clicked, this, [this] {
        // The settings window opens only when the environment supplies that callback. Otherwise
        // the link does nothing.
        if (m_environment.showSettingsWindow) {
            m_environment.showSettingsWindow();
        }
    });
    links->addWidget(console);
    links->addWidget(settings);
    links->addStretch(1);
    column->addLayout(links);

    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("setupCard"));
    return card;
}

QWidget* AnalyticsView::connectCard()
{
    const analyticsPage::Textes& x = m_content.textes;
    auto* content = new QWidget;
    QVBoxLayout* column = analyticsCardColumn(content);
    column->addWidget(analyticsLabel(x.titreCarte, Theme::text(), TextStyle::headline, false));
    // While sign-in runs, the spinner takes the button's place, so the button cannot be clicked
    // twice.
    if (m_busy) {
        column->addWidget(analyticsSpinner(QStringLiteral("signInProgress")), 0, Qt::AlignLeft);
    } else {
        auto* button = new QPushButton(x.connexion);
        button->setObjectName(QStringLiteral("signInButton"));
        button->setDefault(true);
        themed::follow(*button, [button] {
            button->setIcon(symbols::icon(QStringLiteral("person.crop.circle.badge.checkmark"),
                                          Theme::text().resolved(themed::appearanceAround(*button)),
                                          16));
        });
        connect(button, &QPushButton::clicked, this, &AnalyticsView::signIn);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    // The error stays under the button until the next sign-in attempt clears it, and it can be
    // selected with the mouse so it can be copied.
    if (!m_errorText.isEmpty()) {
        QLabel* error = analyticsLabel(m_errorText, Theme::down(), TextStyle::caption);
        error->setObjectName(QStringLiteral("signInError"));
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(error);
    }
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("connectCard"));
    return card;
}

QWidget* AnalyticsView::barreOutils(std::function<void()> rafraichir, bool deconnexion)
{
    const analyticsPage::Textes& x = m_content.textes;
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("barreOutils"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    // The spinner comes from the overview's loading flag on every page, detail pages included, and
    // replaces the refresh button until loading ends.
    if (m_content.overview.isLoading) {
        row->addWidget(analyticsSpinner(QStringLiteral("refreshProgress")));
    } else {
        auto* refresh = new QPushButton(x.rafraichir);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        themed::follow(*refresh, [refresh] {
            refresh->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"),
                                           Theme::text().resolved(themed::appearanceAround(*refresh)),
                                           16));
        });
        // The refresh action is moved into the connection, and the button owns it from then on.
        connect(refresh, &QPushButton::clicked, this, std::move(rafraichir));
        row->addWidget(refresh);
    }
    // Only the overview passes true, so the sign-out button appears on that page alone, tinted
    // with the down colour.
    if (deconnexion) {
        auto* signOut = new QPushButton(x.deconnexion);
        signOut->setObjectName(QStringLiteral("signOutButton"));
        themed::follow(*signOut, [signOut] {
            QPalette palette = signOut->palette();
            palette.setColor(QPalette::ButtonText, Theme::down().resolved(themed::appearanceAround(*signOut)));
            signOut->setPalette(palette);
        });
        connect(signOut, &QPushButton::clicked, this, &AnalyticsView::signOut);
        row->addWidget(signOut);
    }
    return bar;
}

// Shows the overview's error text in its own card, selectable so it can be copied.
QWidget* AnalyticsView::messageErreur()
{
    QLabel* text = analyticsLabel(m_content.overview.erreur, Theme::down(), TextStyle::caption);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* card = new CardBackground(text);
    card->setObjectName(QStringLiteral("errorCard"));
    return card;
}

QWidget* AnalyticsView::vueDEnsemble()
{
    auto* overview = new QWidget;
    QVBoxLayout* column = debutDePage(
        overview,
        [store = &m_environment.store] { async::detach(rafraichirTout(*store)); },
        true);
    // With nothing to list, only the toolbar, any error card and the empty card are shown.
    if (m_content.overview.vide) {
        auto* card =
            new CardBackground(analyticsLabel(m_content.textes.vide, Theme::secondaryText(), TextStyle::callout));
        card->setObjectName(QStringLiteral("emptyCard"));
        column->addWidget(card);
        return overview;
    }
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 10);
    // The period line sits above the table and the legend below it, inside one card.
    stack->addWidget(analyticsLabel(m_content.textes.periode, Theme::secondaryText(), TextStyle::caption));
    stack->addWidget(tableau());
    stack->addWidget(analyticsLabel(m_content.textes.legende, Theme::secondaryText(), TextStyle::caption));
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("tableCard"));
    column->addWidget(card);
    return overview;
}

QWidget* AnalyticsView::detail(const QString& property)
{
    // An empty host selects the property page in pageDetail.
    return pageDetail(property, QString());
}

QWidget* AnalyticsView::detailSite(const QString& property, const QString& host)
{
    return pageDetail(property, host);
}

// The object name tells the property page from the host page. The sections follow in a fixed
// order: optional subtitle, tiles, info sheet, optional per-host table, breakdowns, and the daily
// chart.
QWidget* AnalyticsView::pageDetail(const QString& property, const QString& host)
{
    auto* page = new QWidget;
    page->setObjectName(host.isEmpty() ? QStringLiteral("propertyPage") : QStringLiteral("hostPage"));
    QVBoxLayout* column = debutDePage(
        page,
        [store = &m_environment.store, property, host] { async::detach(rafraichirDetail(*store, property, host)); },
        false);
    const analyticsDetail::Detail& x = m_detail;
    // Until a report exists, the page holds only the toolbar and, while the detail is loading, a
    // loading row. Otherwise it holds nothing more.
    if (!x.rapport) {
        if (x.chargement) {
            column->addWidget(ligneChargement());
        }
        return page;
    }
    if (!x.sousTitre.isEmpty()) {
        QLabel* subtitle = analyticsLabel(x.sousTitre, Theme::secondaryText(), TextStyle::caption, false);
        subtitle->setObjectName(QStringLiteral("hostSubtitle"));
        column->addWidget(subtitle);
    }
    tuiles(column, x.tuiles);
    column->addWidget(ficheTechnique(x.fiche));
    if (x.parSite) {
        column->addWidget(parSite(property, *x.parSite));
    }
    repartitions(column, x.repartitions);
    column->addWidget(graphiqueJours(x.graphique));
    return page;
}

QWidget* AnalyticsView::ligneChargement()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("loadingRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(analyticsSpinner(QStringLiteral("loadingProgress")));
    layout->addWidget(analyticsLabel(m_detail.texteChargement, Theme::secondaryText(), TextStyle::body, false));
    layout->addStretch(1);
    return row;
}

void AnalyticsView::tuiles(QVBoxLayout* column, const analyticsDetail::Tuiles& tuiles)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("tuiles"));
    // The tiles flow into a grid that adapts to the available width and starts at the left. The
    // messageVide line, when present, goes under the grid rather than inside it.
    auto* layout = new AdaptiveGridLayout(150, 12, 12, Qt::AlignLeft, grid);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const analyticsDetail::Tuile& each : tuiles.tuiles) {
        layout->addWidget(tuile(each));
    }
    column->addWidget(grid);
    if (!tuiles.messageVide.isEmpty()) {
        QLabel* message = analyticsLabel(tuiles.messageVide, Theme::secondaryText(), TextStyle::caption);
        message->setObjectName(QStringLiteral("emptyPeriod"));
        column->addWidget(message);
    }
}

QWidget* AnalyticsView::tuile(const analyticsDetail::Tuile& tuile)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 8);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol,
                      tuile.symbole,
                      analyticsTeinteTuile(tuile.teinte),
                      textstyle::pixelSize(TextStyle::caption));
    top->addWidget(symbol);
    QLabel* title = analyticsLabel(tuile.titre, Theme::secondaryText(), TextStyle::caption, false);
    title->setObjectName(QStringLiteral("tuileTitre"));
    // A minimum width of 1, together with stretch 1, lets a long tile title shrink instead of
    // widening the tile.
    title->setMinimumWidth(1);
    top->addWidget(title, 1);
    stack->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    QLabel* value = analyticsLabel(tuile.valeur, Theme::text(), TextStyle::title, false);
    value->setObjectName(QStringLiteral("tuileValeur"));
    value->setFont(textstyle::font(TextStyle::title, QFont::DemiBold));
    // The value and the change are aligned on their baselines, so the smaller caption text sits on
    // the same line as the large title figure.
    bottom->addWidget(value, 0, Qt::AlignBaseline);
    // The change is optional. A rise uses the ok colour and a fall the down colour, and its
    // tooltip carries the explanatory text.
    if (tuile.changement) {
        QLabel* change = analyticsLabel(tuile.changement->texte,
                                        tuile.changement->hausse ? Theme::ok() : Theme::down(),
                                        TextStyle::caption,
                                        false);
        change->setObjectName(QStringLiteral("tuileChangement"));
        change->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
        change->setToolTip(tuile.changement->aide);
        bottom->addWidget(change, 0, Qt::AlignBaseline);
    }
    bottom->addStretch(1);
    stack->addLayout(bottom);

    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("tuile"));
    card->setAccessibleName(tuile.titre);
    // Tiles expand horizontally to fill the cell the grid gives them.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return card;
}

// A card with a headline title and one label-value row per info line.
QWidget* AnalyticsView::ficheTechnique(const analyticsDetail::Fiche& fiche)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 8);
    stack->addWidget(analyticsLabel(fiche.titre, Theme::text(), TextStyle::headline, false));
    for (const analyticsDetail::LigneInfo& each : fiche.lignes) {
        stack->addWidget(ligneInfo(each));
    }
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("ficheTechnique"));
    return card;
}

QWidget* AnalyticsView::ligneInfo(const analyticsDetail::LigneInfo& ligne)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("ligneInfo"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* label = analyticsLabel(ligne.libelle, Theme::secondaryText(), TextStyle::caption, false);
    // The fixed 130-pixel label width lines the values up in one column across every row of the
    // sheet.
    label->setFixedWidth(130);
    layout->addWidget(label, 0, Qt::AlignTop);
    // The value wraps and takes the remaining width. It can be selected with the mouse so it can
    // be copied.
    QLabel* value = analyticsLabel(ligne.valeur, Theme::text(), TextStyle::callout);
    value->setObjectName(QStringLiteral("ligneInfoValeur"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value, 1, Qt::AlignTop);
    return row;
}

QWidget* AnalyticsView::parSite(const QString& property, const analyticsDetail::ParSite& table)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 10);
    stack->addWidget(analyticsLabel(table.titre, Theme::text(), TextStyle::headline, false));
    stack->addWidget(analyticsLabel(table.aide, Theme::secondaryText(), TextStyle::caption));

    auto* rowsWidget = new QWidget;
    rowsWidget->setObjectName(QStringLiteral("hostsTable"));
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The header reuses enTete, so the per-host table shows the same column titles as the overview
    // table.
    rows->addWidget(enTete());
    rows->addWidget(analyticsDivider());
    for (const analyticsDetail::LigneSite& each : table.lignes) {
        // The property and host are copied into the callback. A click pushes that host's sidebar
        // item, but only when the environment supplies the push callback.
        auto* row = new AnalyticsLigneCliquable([this, property, host = each.host] {
            if (m_environment.pousser) {
                m_environment.pousser(SidebarItem::gaHost(property, host));
            }
        });
        row->setObjectName(QStringLiteral("hostRow"));
        row->setAccessibleName(each.host);
        QHBoxLayout* columns = analyticsColumns(row, 9);
        auto* hostCell = new QHBoxLayout;
        hostCell->setSpacing(7);
        auto* dot = new StatusDot(each.etat, 8);
        dot->setObjectName(QStringLiteral("hostDot"));
        hostCell->addWidget(dot);
        auto* globe = new QLabel;
        themed::setSymbol(*globe, QStringLiteral("globe"), Theme::sky(), textstyle::pixelSize(TextStyle::caption));
        hostCell->addWidget(globe);
        // The host name takes the stretch and is elided in the middle. The figures after it keep
        // their fixed width.
        hostCell->addWidget(analyticsLibelleElide(each.host, QStringLiteral("hostName")), 1);
        columns->addLayout(hostCell, 1);
        for (const analyticsPage::Nombre& figure : each.nombres) {
            columns->addWidget(nombre(figure));
        }
        rows->addWidget(row);
        // A divider follows a row only when the model marks it with separateur.
        if (each.separateur) {
            auto* divider = analyticsDivider();
            divider->setObjectName(QStringLiteral("divider"));
            rows->addWidget(divider);
        }
    }
    stack->addWidget(rowsWidget);
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("parSite"));
    return card;
}

void AnalyticsView::repartitions(QVBoxLayout* column, const analyticsDetail::Repartitions& section)
{
    // The realtime panel comes first, when present, followed by one card per breakdown.
    if (section.tempsReel) {
        column->addWidget(tempsReel(*section.tempsReel));
    }
    for (const analyticsDetail::Repartition& carte : section.cartes) {
        column->addWidget(repartition(carte));
    }
}

QWidget* AnalyticsView::tempsReel(const analyticsDetail::TempsReel& panel)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 10);
    stack->addWidget(analyticsTitreCarte(panel.symbole, panel.titre));
    if (!panel.barres.isEmpty()) {
        // Each minute bar becomes one category labelled with its place number, and its user count
        // becomes the bar value.
        QStringList categories;
        QList<qreal> values;
        for (const analyticsDetail::BarreMinute& barre : panel.barres) {
            categories.append(QString::number(barre.place));
            values.append(qreal(barre.utilisateurs));
        }
        // A height of 110 is under 160, so this chart's value axis gets three ticks.
        stack->addWidget(analyticsBarChart(categories,
                                           values,
                                           110,
                                           Theme::ok(),
                                           QStringLiteral("Minutes"),
                                           QStringLiteral("Utilisateurs"),
                                           QStringLiteral("minutesChart")));
    }
    // The pages subtitle appears only together with a non-empty list of pages.
    if (!panel.pages.isEmpty()) {
        QLabel* subtitle = analyticsLabel(panel.sousTitre, Theme::secondaryText(), TextStyle::caption, false);
        subtitle->setObjectName(QStringLiteral("pagesSubtitle"));
        stack->addWidget(subtitle);
        for (const analyticsDetail::PageEnDirect& page : panel.pages) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("pageNow"));
            QHBoxLayout* columns = analyticsColumns(row, 5);
            columns->addWidget(analyticsLibelleElide(page.label, QStringLiteral("pageLabel")), 1);
            columns->addWidget(nombre(page.utilisateurs));
            stack->addWidget(row);
        }
    }
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("tempsReel"));
    return card;
}

QWidget* AnalyticsView::repartition(const analyticsDetail::Repartition& carte)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 10);
    stack->addWidget(analyticsTitreCarte(carte.symbole, carte.titre));

    auto* table = new QWidget;
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* header = new QWidget;
    QHBoxLayout* headings = analyticsColumns(header, 6);
    // The first heading stretches. The others get the same fixed width and right alignment as the
    // nombre cells, so each heading lines up with its column of figures.
    for (int index = 0; index < int(carte.colonnes.size()); ++index) {
        QLabel* heading = analyticsLabel(carte.colonnes[index], Theme::secondaryText(), TextStyle::caption, false);
        if (index == 0) {
            headings->addWidget(heading, 1);
        } else {
            heading->setFixedWidth(analyticsPage::largeurNombre);
            heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            headings->addWidget(heading);
        }
    }
    rows->addWidget(header);
    rows->addWidget(analyticsDivider());
    for (const analyticsDetail::LigneRepartition& ligne : carte.lignes) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("breakRow"));
        QHBoxLayout* columns = analyticsColumns(row, 7);
        columns->addWidget(analyticsLibelleElide(ligne.label, QStringLiteral("breakLabel")), 1);
        for (const analyticsPage::Nombre& figure : ligne.nombres) {
            columns->addWidget(nombre(figure));
        }
        rows->addWidget(row);
        // As in the host table, a divider follows a row only when the model marks it with
        // separateur.
        if (ligne.separateur) {
            auto* divider = analyticsDivider();
            divider->setObjectName(QStringLiteral("divider"));
            rows->addWidget(divider);
        }
    }
    stack->addWidget(table);
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("repartition"));
    card->setAccessibleName(carte.dimension);
    return card;
}

QWidget* AnalyticsView::graphiqueJours(const analyticsDetail::Graphique& graphique)
{
    auto* content = new QWidget;
    QVBoxLayout* stack = analyticsPile(content, 10);
    stack->addWidget(analyticsLabel(graphique.titre, Theme::text(), TextStyle::headline, false));
    // One place per calendar day (UTC) from the first to the last, so a missing day leaves a gap.
    QStringList categories;
    QList<qreal> values;
    // The days may arrive in any order, so the first and last dates are found by scanning the
    // list. With no days, both lists stay empty and the chart still shows, with its default 0 to 1
    // range.
    if (!graphique.jours.isEmpty()) {
        QDate first = graphique.jours.first().jour;
        QDate last = first;
        for (const analyticsDetail::Jour& jour : graphique.jours) {
            first = std::min(first, jour.jour);
            last = std::max(last, jour.jour);
        }
        const QLocale locale;
        // One category per day, capped at 3660 places. Every place starts at zero, so a day with
        // no data keeps an empty bar.
        for (QDate day = first; day <= last && categories.size() < 3660; day = day.addDays(1)) {
            categories.append(locale.toString(day, QStringLiteral("d MMM")));
            values.append(0);
        }
        // Entries for the same day add up, and entries beyond the cap are dropped. For example, 1
        // Mar (5), 3 Mar (2) and 1 Mar (4) give the categories 1 Mar, 2 Mar and 3 Mar with values
        // 9, 0 and 2.
        for (const analyticsDetail::Jour& jour : graphique.jours) {
            const qint64 place = first.daysTo(jour.jour);
            if (place < values.size()) {
                values[qsizetype(place)] += qreal(jour.utilisateurs);
            }
        }
    }
    // A height of 200 is 160 or more, so this chart's value axis gets five ticks.
    stack->addWidget(analyticsBarChart(categories,
                                       values,
                                       200,
                                       Theme::sky(),
                                       QStringLiteral("Date"),
                                       QStringLiteral("Utilisateurs"),
                                       QStringLiteral("usersChart")));
    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("chartCard"));
    return card;
}

// Both the overview and the detail pages start with the toolbar, followed by the error card when
// the overview reports an error. The caller appends its own sections to the returned column.
QVBoxLayout* AnalyticsView::debutDePage(QWidget* page, std::function<void()> rafraichir, bool deconnexion)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(barreOutils(std::move(rafraichir), deconnexion));
    if (!m_content.overview.erreur.isEmpty()) {
        column->addWidget(messageErreur());
    }
    return column;
}

// The header, then each property row followed by a divider, and finally the totals row, which has
// no divider after it.
QWidget* AnalyticsView::tableau()
{
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("propertiesTable"));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(enTete());
    rows->addWidget(analyticsDivider());
    for (const analyticsPage::Ligne& each : m_content.overview.lignes) {
        rows->addWidget(ligne(each));
        rows->addWidget(analyticsDivider());
    }
    rows->addWidget(ligneTotal());
    return table;
}

QWidget* AnalyticsView::enTete()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("enTete"));
    QHBoxLayout* columns = analyticsColumns(header, 8);
    // The first column stretches. The others get the fixed width and right alignment that nombre
    // uses, so the titles sit over their figures.
    const auto& labels = m_content.textes.colonnes;
    for (int index = 0; index < int(labels.size()); ++index) {
        QLabel* label = analyticsLabel(labels[index], Theme::secondaryText(), TextStyle::caption, false);
        if (index == 0) {
            columns->addWidget(label, 1);
        } else {
            label->setFixedWidth(analyticsPage::largeurNombre);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            columns->addWidget(label);
        }
    }
    return header;
}

QWidget* AnalyticsView::ligne(const analyticsPage::Ligne& ligne)
{
    // The property is copied into the callback. A click pushes that property's sidebar item, but
    // only when the environment supplies the push callback.
    auto* row = new AnalyticsLigneCliquable([this, property = ligne.property] {
        if (m_environment.pousser) {
            m_environment.pousser(SidebarItem::gaProperty(property));
        }
    });
    row->setObjectName(QStringLiteral("propertyRow"));
    row->setAccessibleName(ligne.nom);
    QHBoxLayout* columns = analyticsColumns(row, 9);

    auto* nameCell = new QHBoxLayout;
    nameCell->setSpacing(7);
    auto* dot = new StatusDot(ligne.etat, 8);
    dot->setObjectName(QStringLiteral("propertyDot"));
    nameCell->addWidget(dot);
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol,
                      QStringLiteral("chart.bar.fill"),
                      analyticsAccent(),
                      textstyle::pixelSize(TextStyle::caption));
    nameCell->addWidget(symbol);
    // The name is elided in the middle like the host names, and its accessible name keeps the full
    // text.
    auto* name = new AnalyticsNomElide(ligne.nom);
    name->setObjectName(QStringLiteral("propertyName"));
    nameCell->addWidget(name, 1);
    columns->addLayout(nameCell, 1);
    for (const analyticsPage::Nombre& each : ligne.nombres) {
        columns->addWidget(nombre(each));
    }
    return row;
}

QWidget* AnalyticsView::ligneTotal()
{
    const analyticsPage::LigneTotal& total = m_content.overview.total;
    // The totals row is a plain widget, not clickable, and its label is set in demibold.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("totalsRow"));
    QHBoxLayout* columns = analyticsColumns(row, 9);
    QLabel* label = analyticsLabel(total.libelle, Theme::text(), TextStyle::body, false);
    label->setFont(textstyle::font(TextStyle::body, QFont::DemiBold));
    columns->addWidget(label, 1);
    for (const analyticsPage::Nombre& each : total.nombres) {
        columns->addWidget(nombre(each));
    }
    return row;
}

QWidget* AnalyticsView::nombre(const analyticsPage::Nombre& nombre)
{
    // The colour comes from the figure's tint and the weight from its bold flag. The fixed width
    // keeps every figure column aligned with its header.
    QLabel* cell = analyticsLabel(nombre.texte, analyticsTeinte(nombre.teinte), TextStyle::body, false);
    cell->setObjectName(QStringLiteral("nombre"));
    cell->setFont(textstyle::font(TextStyle::body, nombre.gras ? QFont::DemiBold : QFont::Normal));
    cell->setFixedWidth(analyticsPage::largeurNombre);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The row answers clicks over its cells too.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

// The whole view is filled with the night colour, resolved for this widget on each paint. It shows
// through the transparent scroll area and body.
void AnalyticsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
