/*
 * Builds one site's page as a scrolled column of cards under a title header, with an edit button
 * floating over the title band. The constructor connects the model context, the monitor, three
 * Analytics store signals, the Google sign-in and the latest-versions source to refresh. Each
 * refresh empties the column, asks siteDetailCards which cards the site gets now, and builds each
 * card from its content function, reusing the kept vault and shop widgets. The status card's
 * buttons and the missing-access button go through act and the environment's callbacks, and each
 * first checks that the site is not deleted. showEvent loads the Analytics report chosen by
 * rapportACharger, and modifier opens at most one edit sheet at a time.
 */
#include "sites/detail/SiteDetailView.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/AppMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"
#include "platform/workspace/WebOpener.h"
#include "sites/detail/SiteCardsContent.h"
#include "sites/detail/SiteDetailCards.h"
#include "sites/detail/SiteEditView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace
{
// Gap between consecutive cards in the column, in pixels.
constexpr int siteDetailCardSpacing = 16;
// Inner margin on all four sides of the card column, in pixels.
constexpr int siteDetailPadding = 20;

// Object name for a status-card button, so each action's button can be found by name; the empty
// string after the switch is reached only for a value outside the four enumerators.
QString siteDetailActionName(SiteAction action)
{
    switch (action) {
    case SiteAction::openSite:
        return QStringLiteral("openSiteButton");
    case SiteAction::openConsole:
        return QStringLiteral("openConsoleButton");
    case SiteAction::check:
        return QStringLiteral("checkButton");
    case SiteAction::compose:
        return QStringLiteral("composeButton");
    }
    return QString();
}
} // namespace

// Members are built in declaration order, so m_column exists before m_cardsLayout is installed on
// it. m_scroll is not added to m_layout here; it reaches the page only through the header that
// updateTitle builds.
SiteDetailView::SiteDetailView(Site& site, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_site(site)
    , m_environment(std::move(environment))
    , m_layout(new QVBoxLayout(this))
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_cardsLayout(new QVBoxLayout(m_column))
    , m_editButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("siteDetailView"));
    m_cardsLayout->setContentsMargins(siteDetailPadding, siteDetailPadding, siteDetailPadding, siteDetailPadding);
    m_cardsLayout->setSpacing(siteDetailCardSpacing);
    m_scroll->setObjectName(QStringLiteral("siteDetailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With the vertical bar always shown, the column's width stays the same when a refresh makes
    // the page taller or shorter.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_column);
    m_column->setAutoFillBackground(false); // the page paints the backdrop
    // The viewport does not paint either, so paintEvent's fill shows behind the cards.
    m_scroll->viewport()->setAutoFillBackground(false);

    // The 8-pixel top inset matches the y position that placeEditButton gives the floating edit
    // button.
    m_layout->setContentsMargins(0, 8, 0, 0);

    m_editButton->setObjectName(QStringLiteral("editButton"));
    // The label is set once, at construction; refresh reads the language again for the cards but
    // does not relabel this button.
    m_editButton->setText(boutonModifier(AppSettings::shared().language()));
    // The button is a child of the page but is in no layout, so placeEditButton positions it by
    // hand on show and resize.
    connect(m_editButton, &QPushButton::clicked, this, &SiteDetailView::modifier);

    // Any change in the model context rebuilds the page, so saved edits and new check samples
    // appear without other wiring.
    connect(&m_environment.context, &store::ModelContext::changed, this, &SiteDetailView::refresh);
    connect(&m_environment.monitor, &AppMonitor::isRunningChanged, this, &SiteDetailView::refresh);
    // The card shows the report, the realtime count and the busy flag; the store's other fields are not drawn.
    for (auto signal :
         {&AnalyticsStore::reportsChanged, &AnalyticsStore::realtimeChanged, &AnalyticsStore::isLoadingChanged}) {
        connect(&m_environment.analytics, signal, this, &SiteDetailView::refresh);
    }
    connect(&m_environment.gauth, &GoogleAuth::isConnectedChanged, this, &SiteDetailView::refresh);
    // Registers refresh with the shared latest-versions source, so newly fetched versions redraw
    // the versions card.
    DernieresVersions::shared().suivre(this, &SiteDetailView::refresh);
    // First build, so the page already has its cards before it is shown.
    refresh();
}

SiteEditView* SiteDetailView::editSheet() const
{
    // Null when no sheet is open: m_editSheet is a QPointer, so it clears itself once the sheet,
    // which is deleted on close, is destroyed.
    return m_editSheet.data();
}

void SiteDetailView::modifier()
{
    // At most one sheet: a second click while the sheet exists does nothing, and a deleted site
    // gets no sheet.
    if (m_editSheet || m_site.isDeleted()) {
        return;
    }
    // The default group is null because loadSiteEditForm reads it only for a new site.
    m_editSheet = new SiteEditView(&m_site, nullptr, m_environment.context, m_environment.analytics, this);
    // Deleted on close, which nulls m_editSheet so the next call to modifier opens a fresh sheet.
    m_editSheet->setAttribute(Qt::WA_DeleteOnClose);
    // QDialog::open shows the sheet window-modal and returns at once, so modifier does not wait
    // for the edit to finish.
    m_editSheet->open();
}

void SiteDetailView::refresh()
{
    if (m_site.isDeleted()) {
        return; // the page is about to leave: the record is not read any more
    }
    const Language language = AppSettings::shared().language();
    // Empties the column, including the stretch added at the end of the previous pass; takeAt
    // removes each item without deleting its widget.
    while (QLayoutItem* item = m_cardsLayout->takeAt(0)) {
        QWidget* widget = item->widget();
        // The kept vault and shop cards are only taken out of the layout, so their state survives;
        // they are either added back below or discarded after the loop.
        if (widget && widget != m_accesCard && widget != m_boutiqueCard) {
            // A button of a card may be the one being clicked: the card goes later, but leaves now.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Deletes the layout item only; for the stretch item, this is its whole removal.
        delete item;
    }

    // The header is rebuilt only when the name, icon or colour has changed.
    updateTitle();
    const bool connected = m_environment.gauth.isConnected();
    // m_cards is what cards() reports, and the loop after the build reads it to decide which kept
    // cards to drop.
    m_cards = siteDetailCards(m_site, connected);
    // Fetched once and shared by the chart and history cards, so both show the same
    // chartSampleCount newest samples.
    const QList<std::shared_ptr<CheckSample>> newest = m_site.recentSamples(chartSampleCount);
    // Link opener given to the versions and content cards; the result of the open call is ignored.
    const auto open = [](const QString& address) {
        (void)workspace::openWebAddress(address);
    };
    for (const SiteCard card : std::as_const(m_cards)) {
        QWidget* widget = nullptr;
        switch (card) {
        case SiteCard::status:
            // The :: prefix calls the free statusCard, which builds the content; the member of the
            // same name turns that content into widgets.
            widget = statusCard(::statusCard(m_site, m_environment.monitor.isRunning(), language));
            break;
        case SiteCard::metrics:
            widget = sitecards::metricsGrid(metricsGrid(m_site, language));
            break;
        case SiteCard::versions:
            widget = sitecards::versionsCard(versionsCard(m_site, language, m_environment.derniere), open);
            // The refresh is requested once in the page's life, the first time the versions card
            // is built, not on every refresh. With no callback, the flag stays false and nothing
            // is requested.
            if (!m_versionsRequested && m_environment.rafraichirVersions) {
                m_versionsRequested = true;
                m_environment.rafraichirVersions();
            }
            break;
        case SiteCard::content:
            widget = sitecards::contentCard(contentCard(m_site, language), open);
            break;
        case SiteCard::boutique:
            // Made on first need through the environment's factory and reused on later passes;
            // without a factory it is null, and no widget is added.
            widget = keptCard(m_boutiqueCard, m_environment.boutiqueCard);
            break;
        case SiteCard::acces:
            widget = keptCard(m_accesCard, m_environment.accesCard);
            break;
        case SiteCard::missingAccess:
            // Rebuilt on every pass, unlike the vault card it stands in for.
            widget = missingAccessCard();
            break;
        case SiteCard::analytics:
            // Reads the store's reports, realtime figure and loading flag, the same three values
            // whose change signals trigger a refresh.
            widget = sitecards::gaCard(gaCard(m_site,
                                              m_environment.analytics.reports(),
                                              m_environment.analytics.realtime(),
                                              m_environment.analytics.isLoading(),
                                              language));
            break;
        case SiteCard::chart:
            widget = sitecards::chartCard(chartCard(newest, language));
            break;
        case SiteCard::history:
            widget = sitecards::historyCard(historyCard(newest, language));
            break;
        case SiteCard::notes:
            widget = sitecards::notesCard(notesCard(m_site, language));
            break;
        }
        // A null widget, such as a kept card with no factory, leaves no gap, because only built
        // widgets join the layout.
        if (widget) {
            m_cardsLayout->addWidget(widget);
        }
    }
    // A kept card whose condition is no longer in m_cards is discarded and its pointer cleared, so
    // keptCard builds a new one if the condition returns. For example, a shop card dropped when
    // WooCommerce goes comes back as a fresh card with none of its old state.
    for (const auto& [card, kind] :
         {std::pair{&m_accesCard, SiteCard::acces}, std::pair{&m_boutiqueCard, SiteCard::boutique}}) {
        if (*card && !m_cards.contains(kind)) {
            (*card)->hide();
            (*card)->setParent(nullptr);
            (*card)->deleteLater();
            *card = nullptr;
        }
    }
    // The trailing stretch keeps the cards packed at the top when they are shorter than the
    // viewport.
    m_cardsLayout->addStretch(1);
}

QWidget* SiteDetailView::keptCard(QPointer<QWidget>& card, const std::function<QWidget*(Site&, QWidget*)>& make)
{
    // Because card is a QPointer, it is null both before the first build and after the widget was
    // destroyed; either way make is called again with no parent, and the layout reparents the
    // widget when it is added.
    if (!card && make) {
        card = make(m_site, nullptr);
    }
    return card;
}

QWidget* SiteDetailView::statusCard(const StatusCardContent& content)
{
    QVBoxLayout* column = nullptr;
    // sitecards::card returns the frame and fills column with the frame's layout, which receives
    // the rows below.
    QWidget* frame = sitecards::card(QStringLiteral("statusCard"), 12, column);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* dot = new StatusDot(content.status, 14);
    dot->setObjectName(QStringLiteral("statusDot"));
    top->addWidget(dot);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* status = sitecards::label(content.statusText, TextStyle::headline, content.statusTint);
    status->setObjectName(QStringLiteral("statusLabel"));
    texts->addWidget(status);
    QLabel* subtitle = sitecards::label(content.subtitle, TextStyle::caption, Theme::secondaryText());
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setWordWrap(true);
    // Caps the subtitle at two lines plus 2 pixels, so a long issue text wraps to at most two
    // visible lines instead of growing the card; a line spacing of 17 gives a cap of 36 pixels.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(subtitle);
    top->addLayout(texts, 1);
    // Never checked means no date label at all, so the texts column takes the rest of the row.
    if (!content.checkedAt.isEmpty()) {
        QLabel* date = sitecards::label(content.checkedAt, TextStyle::caption2, Theme::secondaryText());
        date->setObjectName(QStringLiteral("checkedAtLabel"));
        top->addWidget(date);
    }
    column->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // One push button per entry, in content order; a disabled entry stays visible but cannot be
    // clicked.
    for (const SiteButton& button : content.buttons) {
        auto* widget = new QPushButton(button.text);
        widget->setObjectName(siteDetailActionName(button.action));
        widget->setEnabled(button.enabled);
        sitecards::tintButton(*widget,
                              button.symbol,
                              button.horizon ? Theme::horizon() : Theme::text(),
                              button.horizon);
        // The action is copied into the lambda, so each button reports its own action after
        // content is gone.
        const SiteAction action = button.action;
        // Using this as the context object ends the connection when the page is destroyed.
        connect(widget, &QPushButton::clicked, this, [this, action] { act(action); });
        buttons->addWidget(widget);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return frame;
}

QWidget* SiteDetailView::missingAccessCard()
{
    // The :: prefix calls the free function for the texts; this member builds the widgets from
    // them.
    const MissingAccessContent content = ::missingAccessCard(AppSettings::shared().language());
    QVBoxLayout* column = nullptr;
    QWidget* frame = sitecards::card(QStringLiteral("missingAccessCard"), 10, column);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(sitecards::symbol(QStringLiteral("key.slash"), TextStyle::headline, Theme::amber()));
    header->addWidget(sitecards::label(content.title, TextStyle::headline, Theme::text()));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(sitecards::label(content.text, TextStyle::caption, Theme::secondaryText()));
    auto* button = new QPushButton(content.button);
    button->setObjectName(QStringLiteral("nouvelAccesButton"));
    sitecards::tintButton(*button, QStringLiteral("plus"), Theme::text(), false);
    // The site is checked again at click time, because the card stays on screen after the site's
    // deletion: refresh returns early for a deleted site and no longer rebuilds.
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_environment.nouvelAcces && !m_site.isDeleted()) {
            m_environment.nouvelAcces(m_site);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    column->addLayout(row);
    return frame;
}

void SiteDetailView::act(SiteAction action)
{
    // A stale button on a deleted site does nothing, since the page stops rebuilding once the site
    // is deleted.
    if (m_site.isDeleted()) {
        return;
    }
    switch (action) {
    case SiteAction::openSite:
        (void)workspace::openWebAddress(m_site.urlString);
        break;
    case SiteAction::openConsole:
        // Opens nothing when the site has no admin address.
        if (const std::optional<Url> admin = m_site.adminURL()) {
            (void)workspace::openWebAddress(admin->absoluteString());
        }
        break;
    case SiteAction::check:
        // Several checks of one site may run at once; each saves and the page follows the context.
        async::detach(m_environment.monitor.check(&m_site, m_environment.context));
        break;
    case SiteAction::compose:
        // With no composer callback, the compose button does nothing.
        if (m_environment.rediger) {
            m_environment.rediger(m_site);
        }
        break;
    }
}

void SiteDetailView::showEvent(QShowEvent* event)
{
    // The edit button is placed before the deleted-site check, so it is positioned even on a page
    // that is leaving.
    QWidget::showEvent(event);
    placeEditButton();
    if (m_site.isDeleted()) {
        return;
    }
    // showEvent runs each time the page comes on screen, so the report is requested on every
    // appearance. The load runs detached, and its result reaches the page through reportsChanged.
    if (const std::optional<QString> property = rapportACharger(m_site, m_environment.gauth.isConnected())) {
        async::detach(m_environment.analytics.loadReport(*property));
    }
}

void SiteDetailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole page with the night colour resolved for this widget; the column and viewport
    // do not paint, so this is the backdrop behind the cards.
    painter.fillRect(rect(), Theme::night().resolved(this));
}

void SiteDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the edit button at the trailing edge as the width changes.
    placeEditButton();
}

void SiteDetailView::updateTitle()
{
    TitreDePage* current = m_titre;
    const QString icone = m_site.icone();
    const ThemeColor couleur = m_site.iconeCouleur();
    // When the header's pill already shows the site's name, icon and colour there is nothing to
    // rebuild, so most refreshes leave the header alone.
    if (current && current->pastille()->texte() == m_site.name && current->pastille()->icone() == icone
        && current->pastille()->couleur() == couleur) {
        return;
    }
    // The header has no setters: a new one takes the scrolled column over.
    m_titre = titrePage(m_scroll, m_site.name, icone, couleur, QString());
    // The new header joins the layout before the old one is removed and deleted later.
    m_layout->addWidget(m_titre);
    if (current) {
        m_layout->removeWidget(current);
        current->deleteLater();
    }
    // The header was added after the edit button and would cover it, so raise brings the button
    // back on top.
    m_editButton->raise();
}

void SiteDetailView::placeEditButton()
{
    // The toolbar's one button sits at the trailing end of the title band.
    m_editButton->adjustSize();
    // The right edge, minus the button's width, minus 12 pixels, at 8 pixels from the top; a
    // 600-pixel page and a 90-pixel button give x = 498.
    m_editButton->move(width() - m_editButton->width() - 12, 8);
    // Raised again because a header built since the last placement may stack above it.
    m_editButton->raise();
}
