#pragma once

#include "dashboard/DashboardContent.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

class AnalyticsStore;
class AppMonitor;
class AppSettings;
class Clock;
class ClockTimer;
class Console;
class DernieresVersions;
class MailboxStore;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class XcodeAppsStore;
class AdaptiveGridLayout;
class CarteEcheances;
class CarteIncidents;
class VueRapideConsole;
class DashboardCards;
class Credential;
class DevDomaine;
class DomaineGere;
class SiteGroup;

namespace store
{
class ModelContext;
class LiveQueryBase;
template <typename M>
class LiveQuery;
} // namespace store

// The home screen: the time of the last check with the check button, the key-figure tiles, and one slot per
// card below them. Figures are recomputed at most once per event-loop turn when the store, the settings, the
// monitor or a shared store changes, and every minute; each time the page is shown, once it has drawn its
// frame, it starts the first check of never-checked sites, the versions lookup, the Analytics loads and the
// first Xcode scan.
class DashboardView : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads and calls.
    struct Environment
    {
        store::ModelContext& context;
        AppMonitor& monitor;
        AppSettings& settings;
        AnalyticsStore& analytics;
        DernieresVersions& versions;
        XcodeAppsStore& xcode;
        Console& console;
        MailboxStore& boites;
        Clock& clock; // the one-minute tick
        /// The number of pending updates among the sites; empty: none.
        std::function<qsizetype(const QList<Site*>&)> misesAJour;
        /// Open a value's page, or a site's, one level deeper; either may be empty.
        std::function<void(const SidebarItem&)> pousser;
        std::function<void(Site&)> pousserSite;
    };

    /// The card slots, in page order; later cards fill them.
    static const QStringList& cardKeys();

    explicit DashboardView(Environment environment, QWidget* parent = nullptr);
    ~DashboardView() override;

    const DashboardContent& content() const
    {
        return m_content;
    }
    /// The slot of the card `key` ("incidents", …): an empty column the card is put in.
    QWidget* cardSlot(const QString& key) const;
    QScrollArea* scrollArea() const
    {
        return m_scroll;
    }
    /// How many times the figures were computed (for tests and benchmarks).
    qint64 recomputeCount() const
    {
        return m_recomputes;
    }

public Q_SLOTS:
    /// Computes the figures now and redraws.
    void refresh();
    /// Asks for a refresh on the next turn of the event loop; several requests in one turn make one.
    void scheduleRefresh();
    /// Starts the four pieces of work the page starts when it is shown (after its first frame).
    void startTasks();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardSources sources() const;
    void drawHeader();
    void drawTiles();
    void drawCards();
    QWidget* tileWidget(const DashboardTile& tile);
    void activate(const DashboardTile& tile);
    void scrollToIncidents();
    QCoro::Task<> chargerAnalytics();

    Environment m_environment;
    store::LiveQuery<Site>* m_sites;
    store::LiveQuery<SiteGroup>* m_groups;
    store::LiveQuery<Credential>* m_affiliations;
    store::LiveQuery<DomaineGere>* m_domainesGeres;
    store::LiveQuery<Fournisseur>* m_fournisseursGeres;
    store::LiveQuery<DevSite>* m_chantiers;
    store::LiveQuery<DevDomaine>* m_devDomaines;
    store::LiveQuery<Credential>* m_fichesEmail;
    DashboardContent m_content;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QLabel* m_lastCheck;
    QWidget* m_progressRow;
    QLabel* m_progressText;
    QPushButton* m_checkButton;
    QWidget* m_tilesBox;
    AdaptiveGridLayout* m_tilesGrid;
    QWidget* m_cardGrid = nullptr; // the mailbox, server backups and development cards, side by side
    std::map<QString, QWidget*> m_slots;
    VueRapideConsole* m_vueRapideConsole = nullptr;
    CarteIncidents* m_incidentsCard = nullptr;
    CarteEcheances* m_echeancesCard = nullptr;
    DashboardCards* m_cartes = nullptr;
    ClockTimer* m_tick;
    bool m_refreshPending = false;
    bool m_tachesAuDessin = false; // shown: the tasks start after the next frame
    qint64 m_recomputes = 0;
};
