/*
 * Runs the shop detail dialog. Its first show starts a detached load of four reports in turn: the
 * month report, the status totals, the fifteen latest orders and the five top sellers. Each result
 * is stored into m_etat through a callback that re-renders. While m_loading is set, the toolbar
 * shows a progress indicator instead of the refresh button and refresh is ignored, so at most one
 * load runs from this sheet at a time. A failure stores the error text and ends loading, and each
 * render rebuilds the whole scrolled page and restores the scroll position.
 */
#include "wordpress/boutique/BoutiqueDetailView.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "sites/detail/SiteDetailCards.h"
#include "wordpress/boutique/LigneCommandeView.h"
#include "wordpress/woocommerce/Woo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace
{
// Puts a headline title above the given rows and gives the result a card background with an object
// name.
QWidget* boutiqueDetailSection(const QString& title, QList<QWidget*> rows, const QString& name)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sitecards::label(title, TextStyle::headline, Theme::text()));
    for (QWidget* row : rows) {
        column->addWidget(row);
    }
    auto* card = new CardBackground(body);
    card->setObjectName(name);
    return card;
}

// One status line: the coloured dot, the status name, and its total pushed to the right by the
// stretch.
QWidget* boutiqueDetailStatusRow(const BoutiqueStatusRow& status)
{
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new BoutiqueDot(status.dot), 0, Qt::AlignVCenter);
    row->addWidget(sitecards::label(status.name, TextStyle::callout, Theme::text()));
    row->addStretch(1);
    row->addWidget(sitecards::label(status.total, TextStyle::callout, Theme::secondaryText()));
    return widget;
}

QWidget* boutiqueDetailSellerRow(const BoutiqueSellerRow& seller)
{
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(sitecards::symbol(QStringLiteral("trophy.fill"), TextStyle::caption, Theme::amber()));
    row->addWidget(sitecards::label(seller.name, TextStyle::callout, Theme::text()));
    row->addStretch(1);
    row->addWidget(sitecards::label(seller.quantity, TextStyle::caption, Theme::secondaryText()));
    return widget;
}
} // namespace

BoutiqueDetailView::BoutiqueDetailView(Site& site, QWidget* parent)
    : QDialog(parent)
    , m_site(site)
{
    setMinimumSize(largeurMinimale, hauteurMinimale);
    // The title comes from the still-empty state, which is enough because the header uses only the
    // shop word and the site name.
    setWindowTitle(content().header);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 8);
    auto* cancel = new QPushButton(content().cancel);
    cancel->setObjectName(QStringLiteral("boutiqueCancel"));
    // The card sets WA_DeleteOnClose, so cancelling also deletes the sheet. That deletion is what
    // the load's QPointer checks for.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    toolbar->addWidget(cancel);
    toolbar->addStretch(1);
    // This container's layout is emptied and refilled by each render with either the progress
    // indicator or the refresh button.
    m_toolbarEnd = new QWidget;
    auto* end = new QHBoxLayout(m_toolbarEnd);
    end->setContentsMargins(0, 0, 0, 0);
    toolbar->addWidget(m_toolbarEnd);
    layout->addLayout(toolbar);
    m_scroll = new QScrollArea;
    // A resizable widget makes the page follow the viewport width, and only the height scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    themed::setBackground(*m_scroll->viewport(), Theme::night());
    layout->addWidget(m_scroll, 1);
    // The sheet renders before any load, and the first show then starts one.
    render();
}

BoutiqueDetailContent BoutiqueDetailView::content() const
{
    // The site name is read on every call, so the header follows the current name.
    return boutiqueDetailContent(m_site.name, m_etat, m_loading, AppSettings::shared().language());
}

void BoutiqueDetailView::actualiser()
{
    // The refresh is ignored while a load runs, so repeated clicks cannot start overlapping loads.
    if (!m_loading) {
        charger();
    }
}

void BoutiqueDetailView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Unlike the card, the sheet loads only on its first show. Later loads come from the refresh
    // button.
    if (!m_started) {
        m_started = true;
        charger();
    }
}

namespace
{
// The four reports one after the other; the first failure ends the load. The sheet may close at any wait:
// nothing is touched once it is gone.
QCoro::Task<> boutiqueDetailLoad(QPointer<BoutiqueDetailView> sheet,
                                 Site& site,
                                 std::function<void(const std::function<void(BoutiqueEtat&)>&, bool done)> update)
{
    // A failure passes done = true, which ends loading and brings the refresh button back so the
    // user can retry.
    const auto fail = [&](const QString& message) {
        update([&](BoutiqueEtat& etat) { etat.errorText = message; }, true);
    };
    const WooResult<WooStats> stats = co_await Woo::salesMonth(site);
    // Only the pointer is checked after each wait. No generation is needed, since the sheet never
    // starts a second load while one runs.
    if (!sheet) {
        co_return;
    }
    if (!stats) {
        // Returning the void call runs the failure update first and then ends the coroutine.
        co_return fail(stats.errorDescription());
    }
    // Intermediate steps pass done = false, so the indicator stays up.
    update([&](BoutiqueEtat& etat) { etat.stats = *stats; }, false);

    const WooResult<QList<WooStatusTotal>> totals = co_await Woo::orderTotals(site);
    if (!sheet) {
        co_return;
    }
    if (!totals) {
        co_return fail(totals.errorDescription());
    }
    update([&](BoutiqueEtat& etat) { etat.totals = *totals; }, false);

    const WooResult<QList<WooOrder>> orders = co_await Woo::recentOrders(site, 15);
    if (!sheet) {
        co_return;
    }
    if (!orders) {
        co_return fail(orders.errorDescription());
    }
    update([&](BoutiqueEtat& etat) { etat.orders = *orders; }, false);

    const WooResult<QList<WooTopSeller>> sellers = co_await Woo::topSellers(site, 5);
    if (!sheet) {
        co_return;
    }
    if (!sellers) {
        co_return fail(sellers.errorDescription());
    }
    // Only this last step passes done = true, so loading lasts until the top sellers arrive.
    update([&](BoutiqueEtat& etat) { etat.sellers = *sellers; }, true);
}
} // namespace

void BoutiqueDetailView::charger()
{
    // Loading is set and the old error cleared before the render, so a retry shows the indicator
    // with no stale message. The previous figures stay until they are replaced.
    m_loading = true;
    m_etat.errorText.clear();
    render();
    QPointer<BoutiqueDetailView> self(this);
    async::detach(boutiqueDetailLoad(self, m_site, [self](const std::function<void(BoutiqueEtat&)>& change, bool done) {
        // The sheet may have been closed and deleted between the steps, so the state is touched
        // only while it exists.
        if (!self) {
            return;
        }
        change(self->m_etat);
        if (done) {
            self->m_loading = false;
        }
        self->render();
    }));
}

void BoutiqueDetailView::render()
{
    const BoutiqueDetailContent content = this->content();

    // The toolbar's end: the progress indicator while loading, else the refresh button.
    QLayout* end = m_toolbarEnd->layout();
    // Taking item 0 until none is left empties the layout. The widget is deleted along with its
    // item, because removing the item from the layout does not delete the widget.
    while (QLayoutItem* item = end->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (content.loading) {
        QProgressBar* progress = busy::indicator(QSize(60, 6));
        progress->setObjectName(QStringLiteral("boutiqueProgress"));
        end->addWidget(progress);
    } else {
        auto* refresh = new BoutonBarre(QStringLiteral("arrow.clockwise"), Theme::sky());
        refresh->setObjectName(QStringLiteral("boutiqueRefresh"));
        refresh->setToolTip(content.refresh);
        refresh->setAccessibleName(content.refresh);
        connect(refresh, &QAbstractButton::clicked, this, &BoutiqueDetailView::actualiser);
        end->addWidget(refresh);
    }

    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(16);
    // The error row comes first and leaves the sections below it in place.
    if (!content.errorText.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(
            sitecards::symbol(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::body, Theme::amber()));
        QLabel* text = sitecards::label(content.errorText, TextStyle::body, Theme::amber());
        text->setObjectName(QStringLiteral("boutiqueError"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    if (!content.tiles.isEmpty()) {
        auto* tiles = new QWidget;
        tiles->setObjectName(QStringLiteral("boutiqueTiles"));
        auto* grid = new AdaptiveGridLayout(150, 12, 12, Qt::AlignHCenter, tiles);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const KPITile::Fields& fields : content.tiles) {
            grid->addWidget(new KPITile(fields));
        }
        column->addWidget(tiles);
    }
    if (content.showsStatuses) {
        QList<QWidget*> rows;
        for (const BoutiqueStatusRow& status : content.statusRows) {
            rows.append(boutiqueDetailStatusRow(status));
        }
        column->addWidget(boutiqueDetailSection(content.statusTitle, rows, QStringLiteral("boutiqueStatuses")));
    }
    if (content.showsSellers) {
        QList<QWidget*> rows;
        for (const BoutiqueSellerRow& seller : content.sellerRows) {
            rows.append(boutiqueDetailSellerRow(seller));
        }
        column->addWidget(boutiqueDetailSection(content.sellersTitle, rows, QStringLiteral("boutiqueSellers")));
    }
    QList<QWidget*> orderRows;
    // The no-orders text goes above the order rows, inside the same section.
    if (!content.noOrders.isEmpty()) {
        orderRows.append(sitecards::label(content.noOrders, TextStyle::caption, Theme::secondaryText()));
    }
    for (const LigneCommandeContent& order : content.orderRows) {
        orderRows.append(new LigneCommandeView(order));
    }
    // The orders section is always present, unlike the status and seller sections.
    column->addWidget(boutiqueDetailSection(content.ordersTitle, orderRows, QStringLiteral("boutiqueOrders")));
    column->addStretch(1);

    auto* page = titrePage(stack, content.header, QStringLiteral("cart.fill"), Theme::ok(), QString());
    // With auto-fill off, the page does not paint its own background, so the viewport's night
    // colour shows through.
    page->setAutoFillBackground(false);
    // The scroll position is read before the old page goes and applied after, so a re-render
    // during loading does not jump back to the top.
    const int scrollY = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget gives back ownership of the old page, which is why it is deleted here.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(page);
    m_scroll->verticalScrollBar()->setValue(scrollY);
}
