/*
 * Runs the shop card. Each non-spontaneous show starts a detached coroutine that awaits the month
 * report, the status totals and the three latest orders in turn. It stores each result into m_etat
 * through a callback that re-renders the card. A generation counter, raised by each new load and
 * each hide, makes a stale load stop at its next wait, and a QPointer covers the card being
 * destroyed. Each render rebuilds the whole body from boutiqueCardContent, and the header button
 * opens at most one detail sheet at a time.
 */
#include "wordpress/boutique/BoutiqueCard.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/theme/Theme.h"
#include "sites/detail/SiteDetailCards.h"
#include "wordpress/boutique/BoutiqueDetailView.h"
#include "wordpress/boutique/LigneCommandeView.h"
#include "wordpress/woocommerce/Woo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace
{
// The card travels as a QPointer and is only tested, never dereferenced, across the waits. `site`
// is held by reference, so it must outlive the load.
QCoro::Task<> boutiqueCardLoad(QPointer<BoutiqueCard> card,
                               Site& site,
                               quint64 generation,
                               std::function<bool(quint64)> current,
                               std::function<void(const std::function<void(BoutiqueEtat&)>&)> update)
{
    // Each step stores its result as soon as it arrives; the first failure ends the load.
    const WooResult<WooStats> stats = co_await Woo::salesMonth(site);
    // This check follows every wait. A hidden, reloaded or destroyed card ends the coroutine
    // without writing, so an older load never overwrites the state of a newer one.
    if (!card || !current(generation)) {
        co_return;
    }
    if (!stats) {
        update([&](BoutiqueEtat& etat) { etat.errorText = stats.errorDescription(); });
        co_return;
    }
    // The lambdas capture locals by reference. This holds because `update` runs them at once,
    // before this frame moves on.
    update([&](BoutiqueEtat& etat) { etat.stats = *stats; });

    const WooResult<QList<WooStatusTotal>> totals = co_await Woo::orderTotals(site);
    if (!card || !current(generation)) {
        co_return;
    }
    // The month report is already in the state here. The error text now hides it on the card, and
    // the first failure ends the load.
    if (!totals) {
        update([&](BoutiqueEtat& etat) { etat.errorText = totals.errorDescription(); });
        co_return;
    }
    update([&](BoutiqueEtat& etat) { etat.totals = *totals; });

    // Only three orders are asked for, since the card shows no more than three rows.
    const WooResult<QList<WooOrder>> orders = co_await Woo::recentOrders(site, 3);
    if (!card || !current(generation)) {
        co_return;
    }
    if (!orders) {
        update([&](BoutiqueEtat& etat) { etat.errorText = orders.errorDescription(); });
        co_return;
    }
    update([&](BoutiqueEtat& etat) { etat.orders = *orders; });
}

// Builds one small figure: a caption title above a semi-bold value in the figure's tint.
QWidget* boutiqueMiniKPI(const MiniKPI& figure)
{
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* title = sitecards::label(figure.title, TextStyle::caption2, Theme::secondaryText());
    // The Ignored horizontal policy lets a long title be clipped instead of widening its column,
    // so the four figures keep equal shares of the row.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);
    QLabel* value = sitecards::label(figure.value, TextStyle::callout, figure.tint, QFont::DemiBold);
    value->setObjectName(QStringLiteral("miniKPIValue"));
    column->addWidget(value);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return widget;
}
} // namespace

BoutiqueCard::BoutiqueCard(Site& site, QWidget* parent)
    : QWidget(parent)
    , m_site(site)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new CardBackground;
    layout->addWidget(m_card);
    // This first render runs with the empty state, which gives the loading display: the header and
    // a progress indicator.
    render();
}

BoutiqueCardContent BoutiqueCard::content() const
{
    // The language is read on every call, so the next render picks up a language change.
    return boutiqueCardContent(m_etat, AppSettings::shared().language());
}

void BoutiqueCard::ouvrirDetail()
{
    // A second click while the sheet is open does nothing. The QPointer turns null once the sheet
    // deletes itself on close, which allows the next open.
    if (m_detail) {
        return;
    }
    m_detail = new BoutiqueDetailView(m_site, this);
    m_detail->setAttribute(Qt::WA_DeleteOnClose);
    // QDialog::open returns at once and shows the sheet window-modal, so this call does not block.
    m_detail->open();
}

void BoutiqueCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restored window. Only shows made by
    // the application start a load, and each of them replaces any load still running.
    if (!event->spontaneous()) {
        charger();
    }
}

void BoutiqueCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        ++m_generation; // the load of this appearance is dropped
    }
}

void BoutiqueCard::charger()
{
    // The pre-increment makes this load the current one. For example, a load started at 4 is
    // running and a reshow sets 5; the old load's next check sees 4 != 5 and stops.
    const quint64 generation = ++m_generation;
    QPointer<BoutiqueCard> self(this);
    // The card keeps no handle to the detached task, so stopping it relies only on the generation
    // and the QPointer.
    async::detach(boutiqueCardLoad(
        self,
        m_site,
        generation,
        [self](quint64 g) { return self && self->m_generation == g; },
        [self](const std::function<void(BoutiqueEtat&)>& change) {
            // Each arriving step changes the state in place and re-renders at once, so the figures
            // appear as soon as the month report is in.
            if (self) {
                change(self->m_etat);
                self->render();
            }
        }));
}

void BoutiqueCard::render()
{
    // The body is built anew on every call from the derived content, never patched.
    const BoutiqueCardContent content = this->content();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(sitecards::symbol(QStringLiteral("cart.fill"), TextStyle::headline, Theme::amber()));
    header->addWidget(sitecards::label(content.title, TextStyle::headline, Theme::text()));
    header->addStretch(1);
    auto* detail = new QPushButton(content.detailButton);
    detail->setObjectName(QStringLiteral("boutiqueDetailButton"));
    detail->setFont(textstyle::font(TextStyle::caption));
    connect(detail, &QPushButton::clicked, this, &BoutiqueCard::ouvrirDetail);
    header->addWidget(detail);
    column->addLayout(header);

    // Exactly one of the three displays follows the header, as chosen by boutiqueCardContent.
    switch (content.display) {
    case BoutiqueCardContent::Display::error: {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(
            sitecards::symbol(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption, Theme::amber()));
        QLabel* text = sitecards::label(content.errorText, TextStyle::caption, Theme::amber());
        text->setObjectName(QStringLiteral("boutiqueError"));
        text->setWordWrap(true);
        // The error text can be selected, so the user can copy the message.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1);
        column->addLayout(row);
        break;
    }
    case BoutiqueCardContent::Display::loading: {
        QProgressBar* progress = busy::indicator(QSize(80, 6));
        progress->setObjectName(QStringLiteral("boutiqueProgress"));
        column->addWidget(progress);
        break;
    }
    case BoutiqueCardContent::Display::figures: {
        auto* figures = new QHBoxLayout;
        figures->setSpacing(12);
        for (const MiniKPI& figure : content.figures) {
            figures->addWidget(boutiqueMiniKPI(figure), 1);
        }
        column->addLayout(figures);
        // These order rows sit under the figures, and there are at most three of them.
        for (const LigneCommandeContent& row : content.orderRows) {
            column->addWidget(new LigneCommandeView(row));
        }
        break;
    }
    }
    // The freshly built body is handed to the card background as its content.
    m_card->setContent(body);
}
