#include "dashboard/DashboardView.h"

#include "analytics/AnalyticsStore.h"
#include "console/Console.h"
#include "dashboard/TuileBouton.h"
#include "dashboard/cards/CarteEcheances.h"
#include "dashboard/cards/CarteIncidents.h"
#include "dashboard/cards/DashboardCards.h"
#include "dashboard/cards/VueRapideConsole.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "monitor/AppMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "monitor/versions/MisesAJour.h"
#include "platform/async/ClockTimer.h"
#include "platform/async/Detach.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
constexpr int dashboardPadding = 20;
constexpr int dashboardStackSpacing = 16;
constexpr int dashboardTileMinimum = 150;
constexpr int dashboardTileSpacing = 12;
constexpr int dashboardCardMinimum = 300;
constexpr int dashboardCardSpacing = 16;
constexpr double dashboardReportFreshness = 300;
constexpr auto dashboardTickInterval = std::chrono::minutes(1);
} // namespace

const QStringList& DashboardView::cardKeys()
{
    static const QStringList keys{QStringLiteral("console"),
                                  QStringLiteral("incidents"),
                                  QStringLiteral("echeances"),
                                  QStringLiteral("audience"),
                                  QStringLiteral("boites"),
                                  QStringLiteral("sauvegardesServeur"),
                                  QStringLiteral("chantiers"),
                                  QStringLiteral("misesAJour"),
                                  QStringLiteral("suiviContenu"),
                                  QStringLiteral("sites")};
    return keys;
}

DashboardView::DashboardView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_sites(new store::LiveQuery<Site>(m_environment.context, {}, this))
    , m_groups(new store::LiveQuery<SiteGroup>(m_environment.context,
                                               store::Query<SiteGroup>().sortBy(&SiteGroup::order),
                                               this))
    , m_affiliations(new store::LiveQuery<Credential>(
          m_environment.context,
          store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::affiliation)),
          this))
    , m_domainesGeres(new store::LiveQuery<DomaineGere>(m_environment.context, {}, this))
    , m_fournisseursGeres(new store::LiveQuery<Fournisseur>(m_environment.context, {}, this))
    , m_chantiers(new store::LiveQuery<DevSite>(m_environment.context, {}, this))
    , m_devDomaines(new store::LiveQuery<DevDomaine>(m_environment.context,
                                                     store::Query<DevDomaine>().sortBy(&DevDomaine::ordre),
                                                     this))
    , m_fichesEmail(new store::LiveQuery<Credential>(
          m_environment.context,
          store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email)),
          this))
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column))
    , m_lastCheck(new QLabel)
    , m_progressRow(new QWidget)
    , m_progressText(new QLabel)
    , m_checkButton(new QPushButton)
    , m_tilesBox(new QWidget)
    , m_tilesGrid(new AdaptiveGridLayout(dashboardTileMinimum,
                                         dashboardTileSpacing,
                                         dashboardTileSpacing,
                                         Qt::AlignCenter,
                                         m_tilesBox))
    , m_tick(new ClockTimer(m_environment.clock, this))
{
    setObjectName(QStringLiteral("dashboardView"));
    const Language language = m_environment.settings.language();

    m_columnLayout->setContentsMargins(dashboardPadding, dashboardPadding, dashboardPadding, dashboardPadding);
    m_columnLayout->setSpacing(dashboardStackSpacing);
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidget(m_column);
    m_column->setAutoFillBackground(false); // the page paints the backdrop
    m_scroll->viewport()->setAutoFillBackground(false);

    // The header: the last check, then the progress of a running check or the button that starts one.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("dashboard.header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    m_lastCheck->setObjectName(QStringLiteral("dashboard.lastCheck"));
    m_lastCheck->setTextFormat(Qt::PlainText);
    m_lastCheck->setFont(textstyle::font(TextStyle::caption));
    themed::setTextColour(*m_lastCheck, Theme::secondaryText());
    headerRow->addWidget(m_lastCheck, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    auto* progressRow = new QHBoxLayout(m_progressRow);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(busy::indicator(QSize(60, 6)), 0, Qt::AlignVCenter);
    m_progressText->setObjectName(QStringLiteral("dashboard.progress"));
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setFont(textstyle::font(TextStyle::caption));
    themed::setTextColour(*m_progressText, Theme::secondaryText());
    progressRow->addWidget(m_progressText, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_progressRow, 0, Qt::AlignVCenter);
    m_checkButton->setObjectName(QStringLiteral("dashboard.checkButton"));
    m_checkButton->setText(dashboardContent({.language = language}).checkButton);
    themed::follow(*m_checkButton, [button = m_checkButton] {
        button->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"),
                                      Theme::text().resolved(themed::appearanceAround(*button))));
    });
    headerRow->addWidget(m_checkButton, 0, Qt::AlignVCenter);
    m_columnLayout->addWidget(header);

    m_tilesBox->setObjectName(QStringLiteral("dashboard.tiles"));
    m_tilesGrid->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->addWidget(m_tilesBox);

    // The mailbox, server backups and development sites cards share a grid of their own.
    m_cardGrid = new QWidget;
    m_cardGrid->setObjectName(QStringLiteral("dashboard.cardGrid"));
    auto* cardGridLayout = new AdaptiveGridLayout(dashboardCardMinimum,
                                                  dashboardCardSpacing,
                                                  dashboardCardSpacing,
                                                  Qt::AlignLeading | Qt::AlignTop,
                                                  m_cardGrid);
    cardGridLayout->setContentsMargins(0, 0, 0, 0);
    const QStringList gridKeys{QStringLiteral("boites"),
                               QStringLiteral("sauvegardesServeur"),
                               QStringLiteral("chantiers")};
    for (const QString& key : cardKeys()) {
        auto* slot = new QWidget;
        slot->setObjectName(QStringLiteral("dashboard.slot.") + key);
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        slot->hide(); // until a card fills it
        if (gridKeys.contains(key)) {
            cardGridLayout->addWidget(slot);
            if (key == gridKeys.first()) {
                m_columnLayout->addWidget(m_cardGrid);
            }
        } else {
            m_columnLayout->addWidget(slot);
        }
        m_slots.emplace(key, slot);
    }
    m_columnLayout->addStretch(1);
    m_cartes = new DashboardCards([this](const QString& key) { return cardSlot(key); },
                                  {m_environment.pousser, m_environment.pousserSite},
                                  this);

    // The cards, each in its slot; a card with nothing to show hides itself, and its slot with it. The
    // console's card is made once a console is configured (drawCards).
    m_incidentsCard = new CarteIncidents(
        {m_environment.context, m_environment.settings, m_environment.pousserSite, m_environment.pousser});
    cardSlot(QStringLiteral("incidents"))->layout()->addWidget(m_incidentsCard);
    m_echeancesCard = new CarteEcheances(language, m_environment.pousser);
    cardSlot(QStringLiteral("echeances"))->layout()->addWidget(m_echeancesCard);

    auto* titre =
        titrePage(m_scroll, dashboardTitle(language), QStringLiteral("gauge.with.needle"), Theme::sky(), QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titre);

    connect(m_checkButton, &QPushButton::clicked, this, [this] {
        async::detach(m_environment.monitor.checkAll(m_environment.context));
    });

    // Every source of a figure asks for one redraw; bursts in one turn make one recompute.
    for (store::LiveQueryBase* query : std::initializer_list<store::LiveQueryBase*>{m_sites,
                                                                                    m_groups,
                                                                                    m_affiliations,
                                                                                    m_domainesGeres,
                                                                                    m_fournisseursGeres,
                                                                                    m_chantiers,
                                                                                    m_devDomaines,
                                                                                    m_fichesEmail}) {
        connect(query, &store::LiveQueryBase::changed, this, &DashboardView::scheduleRefresh);
    }
    connect(&m_environment.settings, &AppSettings::changed, this, &DashboardView::scheduleRefresh);
    for (auto signal :
         {&AppMonitor::isRunningChanged, &AppMonitor::progressDoneChanged, &AppMonitor::progressTotalChanged}) {
        connect(&m_environment.monitor, signal, this, &DashboardView::scheduleRefresh);
    }
    connect(&m_environment.console, &Console::changed, this, &DashboardView::scheduleRefresh);
    connect(&m_environment.boites, &MailboxStore::changed, this, &DashboardView::scheduleRefresh);
    connect(&m_environment.xcode, &XcodeAppsStore::changed, this, &DashboardView::scheduleRefresh);
    for (auto signal : {&AnalyticsStore::propertiesChanged,
                        &AnalyticsStore::reportsChanged,
                        &AnalyticsStore::realtimeChanged,
                        &AnalyticsStore::isLoadingChanged}) {
        connect(&m_environment.analytics, signal, this, &DashboardView::scheduleRefresh);
    }
    for (auto signal : {&DernieresVersions::wordpressChanged,
                        &DernieresVersions::flarumChanged,
                        &DernieresVersions::moodleChanged,
                        &DernieresVersions::freescoutChanged,
                        &DernieresVersions::woocommerceChanged}) {
        connect(&m_environment.versions, signal, this, &DashboardView::scheduleRefresh);
    }
    // The elapsed days of the backup tiles follow the time.
    connect(m_tick, &ClockTimer::timeout, this, [this] {
        m_tick->start(dashboardTickInterval);
        scheduleRefresh();
    });
    m_tick->start(dashboardTickInterval);
    refresh();
}

DashboardView::~DashboardView() = default;

QWidget* DashboardView::cardSlot(const QString& key) const
{
    const auto found = m_slots.find(key);
    return found == m_slots.end() ? nullptr : found->second;
}

DashboardSources DashboardView::sources() const
{
    DashboardSources sources;
    sources.sites = m_sites->results();
    sources.fournisseursGeres = m_fournisseursGeres->results();
    sources.chantiers = m_chantiers->results();
    sources.fichesEmail = m_fichesEmail->results();
    sources.annuaireCount = m_environment.console.annuaireCache().size();
    sources.personnesUniques = m_environment.console.personnesUniques();
    sources.totalNonLus = m_environment.boites.totalNonLus();
    sources.misesAJour = m_environment.misesAJour ? m_environment.misesAJour(sources.sites) : 0;
    const QList<XcodeAppInfo>& apps = m_environment.xcode.apps();
    sources.appsXcode = apps.size();
    sources.appsXcodeDirty =
        std::count_if(apps.begin(), apps.end(), [](const XcodeAppInfo& app) { return app.dirty > 0; });
    const AppSettings& settings = m_environment.settings;
    sources.lastBackupAt = settings.lastBackupAt();
    sources.backupEnRetard = settings.backupEnRetard();
    sources.lastXcodeBackupAt = settings.lastXcodeBackupAt();
    sources.xcodeBackupEnRetard = settings.xcodeBackupEnRetard();
    sources.now = QDateTime::currentDateTimeUtc();
    sources.language = settings.language();

    const AnalyticsStore& analytics = m_environment.analytics;
    sources.gaProperties = analytics.properties();
    sources.gaReports = analytics.reports();
    sources.gaRealtime = analytics.realtime();
    sources.gaLoading = analytics.isLoading();
    const MailboxStore& boites = m_environment.boites;
    for (const Credential* fiche : std::as_const(sources.fichesEmail)) {
        if (fiche->username.contains(QLatin1Char('@'))) {
            sources.nonLus.insert(fiche->username, boites.nonLus(fiche->username));
        }
    }
    sources.erreursBoites = boites.erreurs();
    sources.boitesEnCours = !boites.enCours().isEmpty();
    sources.devDomaines = m_devDomaines->results();
    sources.groups = m_groups->results();
    sources.enAttente = MisesAJour::enAttente(sources.sites, m_environment.versions);
    return sources;
}

void DashboardView::scheduleRefresh()
{
    if (m_refreshPending) {
        return;
    }
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &DashboardView::refresh, Qt::QueuedConnection);
}

void DashboardView::refresh()
{
    m_refreshPending = false;
    ++m_recomputes;
    m_content = dashboardContent(sources());
    drawHeader();
    drawTiles();
    drawCards();
    m_cartes->afficher(m_content);
    // An empty slot takes no room, nor does the card grid when all its slots are empty (it would leave a
    // gap of two spacings in the column).
    bool gridShown = false;
    for (const auto& [key, slot] : m_slots) {
        bool shown = false;
        for (int index = 0; index < slot->layout()->count(); ++index) {
            const QWidget* card = slot->layout()->itemAt(index)->widget();
            shown = shown || (card && !card->isHidden());
        }
        slot->setVisible(shown);
        gridShown = gridShown || (shown && slot->parentWidget() == m_cardGrid);
    }
    m_cardGrid->setVisible(gridShown);
}

void DashboardView::drawCards()
{
    const QDateTime now = QDateTime::currentDateTime();
    const Language language = m_environment.settings.language();
    const VueRapideConsoleContent console = vueRapideConsoleContent(
        vueRapideConsoleSources(m_environment.console, m_affiliations->results().size(), now, language));
    if (!m_vueRapideConsole && console.visible) {
        m_vueRapideConsole = new VueRapideConsole(m_environment.console, language, m_environment.pousser);
        cardSlot(QStringLiteral("console"))->layout()->addWidget(m_vueRapideConsole);
    }
    if (m_vueRapideConsole) {
        m_vueRapideConsole->afficher(console);
    }
    m_incidentsCard->afficher(m_content.aggregates.alerts, m_content.aggregates.contenuEnPanne);
    m_echeancesCard->afficher(echeancesContent(m_domainesGeres->results(),
                                               m_fournisseursGeres->results(),
                                               m_content.aggregates.monitored,
                                               now,
                                               language));
}

void DashboardView::drawHeader()
{
    m_lastCheck->setText(m_content.header);
    const bool running = m_environment.monitor.isRunning();
    m_progressRow->setVisible(running);
    m_checkButton->setVisible(!running);
    m_progressText->setText(QString::number(m_environment.monitor.progressDone()) + QStringLiteral(" / ")
                            + QString::number(m_environment.monitor.progressTotal()));
}

void DashboardView::drawTiles()
{
    // Tiles are swapped only where their figures changed; the scroll position stays where it is.
    const int count = m_tilesGrid->count();
    for (int index = 0; index < m_content.tiles.size(); ++index) {
        const DashboardTile& tile = m_content.tiles[index];
        QWidget* existing = index < count ? m_tilesGrid->itemAt(index)->widget() : nullptr;
        if (existing && existing->property("dashboardTile").toString() == tile.key) {
            auto* kpi = existing->findChild<KPITile*>();
            if (!kpi) {
                kpi = qobject_cast<KPITile*>(existing);
            }
            const KPITile::Fields& shown = kpi->fields();
            if (shown.title == tile.fields.title && shown.value == tile.fields.value
                && shown.symbol == tile.fields.symbol && shown.tint == tile.fields.tint
                && shown.alarme == tile.fields.alarme && shown.detail == tile.fields.detail
                && existing->toolTip() == tile.tooltip
                && existing->property("dashboardForm").toInt() == int(tile.form)) {
                continue;
            }
        }
        // Rebuild from here: the rest of the grid shifts when a tile comes or goes.
        while (m_tilesGrid->count() > index) {
            QLayoutItem* item = m_tilesGrid->takeAt(index);
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->setParent(nullptr); // leaves the page now, goes later: it may be the tile being clicked
                widget->deleteLater();
            }
            delete item;
        }
        for (int rest = index; rest < m_content.tiles.size(); ++rest) {
            m_tilesGrid->addWidget(tileWidget(m_content.tiles[rest]));
        }
        return;
    }
    while (m_tilesGrid->count() > m_content.tiles.size()) {
        QLayoutItem* item = m_tilesGrid->takeAt(m_tilesGrid->count() - 1);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

QWidget* DashboardView::tileWidget(const DashboardTile& tile)
{
    auto* kpi = new KPITile(tile.fields);
    QWidget* widget = kpi;
    if (tile.form != TileForm::plain) {
        auto* button = new TuileBouton(kpi);
        connect(button, &QAbstractButton::clicked, this, [this, key = tile.key] {
            for (const DashboardTile& current : std::as_const(m_content.tiles)) {
                if (current.key == key) {
                    activate(current);
                    return;
                }
            }
        });
        widget = button;
    }
    widget->setObjectName(QStringLiteral("dashboard.tile.") + tile.key);
    widget->setProperty("dashboardTile", tile.key);
    widget->setProperty("dashboardForm", int(tile.form));
    widget->setToolTip(tile.tooltip);
    return widget;
}

void DashboardView::activate(const DashboardTile& tile)
{
    switch (tile.form) {
    case TileForm::plain:
        return;
    case TileForm::site:
        if (tile.site && !tile.site->isDeleted() && m_environment.pousserSite) {
            m_environment.pousserSite(*tile.site);
        }
        return;
    case TileForm::sidebar:
        if (m_environment.pousser) {
            m_environment.pousser(tile.item);
        }
        return;
    case TileForm::scrollToIncidents:
        scrollToIncidents();
        return;
    }
}

void DashboardView::scrollToIncidents()
{
    QWidget* slot = cardSlot(QStringLiteral("incidents"));
    m_column->layout()->activate();
    m_scroll->verticalScrollBar()->setValue(slot->mapTo(m_column, QPoint(0, 0)).y());
}

void DashboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        m_tachesAuDessin = true; // started once the page is drawn: none of them delays its frame
    }
}

void DashboardView::startTasks()
{
    // 1. The first check, while no monitored site was ever checked.
    const DashboardAggregates aggregates = dashboardAggregates(m_sites->results());
    const bool noneChecked = std::none_of(aggregates.monitored.begin(), aggregates.monitored.end(), [](Site* site) {
        return site->lastCheckedAt.has_value();
    });
    if (!aggregates.monitored.isEmpty() && noneChecked) {
        m_environment.monitor.kickoff(m_environment.context);
    }
    // 2. The latest versions, while WordPress's is unknown.
    if (!m_environment.versions.derniere(QStringLiteral("WordPress"))) {
        async::detach(m_environment.versions.recuperer());
    }
    // 3. The Analytics properties and their reports.
    async::detach(chargerAnalytics());
    // 4. The first scan of the Xcode folder.
    if (m_environment.xcode.apps().isEmpty()) {
        async::detach(m_environment.xcode.refresh());
    }
    // The services' work runs to its end whatever becomes of the page: a refresh or load cut short would
    // leave their stores half-done. Only this page's own follow-ups stop when it goes.
}

QCoro::Task<> DashboardView::chargerAnalytics()
{
    QPointer<DashboardView> self(this);
    AnalyticsStore& analytics = m_environment.analytics;
    if (analytics.properties().isEmpty()) {
        co_await analytics.loadProperties();
        if (!self) {
            co_return;
        }
    }
    if (!analytics.properties().isEmpty()) {
        co_await analytics.loadAllReports(dashboardReportFreshness);
    }
}

void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
    if (std::exchange(m_tachesAuDessin, false)) {
        // Queued: the rest of the frame is drawn first.
        QMetaObject::invokeMethod(this, &DashboardView::startTasks, Qt::QueuedConnection);
    }
}
