#pragma once

#include "app/navigation/Destination.h"
#include "navigation/AppSection.h"
#include "navigation/Feuille.h"
#include "navigation/SidebarItem.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

class AppMonitor;
class Credential;
class QDialog;
class Site;
class QWidget;
class SplitRootState;

namespace store
{
class ModelContext;
}

/// The four files of a restore staged for the next launch, all in the app folder.
struct RestaurationEnAttente
{
    QString base;     // the live store, "Varnetholm.store"
    QString attente;  // the staged store, "restauration-en-attente.store"
    QString archives; // the folder "Archives"
    QString rapport;  // the report, "restauration-rapport.txt"
};

/// The one-shot steps run at every launch whose store opens, in this order, on the main context.
enum class StartupStep {
    amorcerFournisseurs,   // completes providers from the built-in catalogue
    reimporterTrousseau,   // applies a dropped "reimport-trousseau.json"
    importerSites,         // applies a dropped "import-sites.json"
    importerFiches,        // applies a dropped "import-fiches.json"
    amorcerCleImages,      // fills an empty image-service key from the matching vault entry
    importerReglages,      // applies a dropped "reimport-reglages.json"
    separerBasesEtComptes, // one-shot migration of database entries
    restaurerChantiers,    // restores the starter development list when its marker file is present
    importerChantiers,     // applies a dropped "import-chantiers.json"
};
inline constexpr std::array<StartupStep, 9> startupOrder{StartupStep::amorcerFournisseurs,
                                                         StartupStep::reimporterTrousseau,
                                                         StartupStep::importerSites,
                                                         StartupStep::importerFiches,
                                                         StartupStep::amorcerCleImages,
                                                         StartupStep::importerReglages,
                                                         StartupStep::separerBasesEtComptes,
                                                         StartupStep::restaurerChantiers,
                                                         StartupStep::importerChantiers};

/// The work started each time the main window's content appears, in this order.
enum class LaunchTask {
    chargerResume,           // the server console's summary, once per run
    replanifierEcheances,    // re-plans the renewal reminders
    rafraichirBoites,        // background refresh of the e-mail entries' inboxes
    lancerSauvegardesCpanel, // the cPanel backups that are due
};
inline constexpr std::array<LaunchTask, 4> launchOrder{LaunchTask::chargerResume,
                                                       LaunchTask::replanifierEcheances,
                                                       LaunchTask::rafraichirBoites,
                                                       LaunchTask::lancerSauvegardesCpanel};

/// What a launch task gets: the main context and the vault's e-mail entries as they are now.
struct LaunchArguments
{
    store::ModelContext* context = nullptr;
    QList<Credential*> fichesEmail;
};

/// What a page of the main window gets.
struct PageArguments
{
    PageArguments(store::ModelContext& context,
                  AppMonitor& monitor,
                  std::function<void(const SidebarItem&)> pousser = {},
                  std::function<void(Site&)> pousserSite = {},
                  std::function<void(const Feuille&)> presenterFeuille = {})
        : context(context)
        , monitor(monitor)
        , pousser(std::move(pousser))
        , pousserSite(std::move(pousserSite))
        , presenterFeuille(std::move(presenterFeuille))
    { }

    store::ModelContext& context;
    AppMonitor& monitor;
    /// Opens the page of a value one level deeper in the detail column (links of the dashboard, the
    /// analytics and development screens); empty where there is no such column (the settings window).
    std::function<void(const SidebarItem&)> pousser;
    /// Opens the page of a site one level deeper in the detail column; empty where there is no such column.
    std::function<void(Site&)> pousserSite;
    /// Presents a sheet of the sheet registry over the page (one saying that it is not available yet when
    /// nobody registered it); empty where pages present no sheet.
    std::function<void(const Feuille&)> presenterFeuille;
    /// Brings up the settings window; empty where there is none to open (tests, the settings window itself).
    std::function<void()> showSettingsWindow;
};

/// The services of the other subsystems that the app shell calls, each plugged in by its subsystem (see
/// appServices()). A slot left empty does nothing (a step or task), shows a page saying the feature is not
/// available yet (a page), or answers a menu command with that message.
struct AppServices
{
    using PageFactory = std::function<QWidget*(const PageArguments&, QWidget* parent)>;
    using DestinationFactory = std::function<QWidget*(const Destination&, const PageArguments&, QWidget* parent)>;

    /// Swaps in a restore staged by the previous run; called before the store opens.
    std::function<void(const RestaurationEnAttente&)> appliquerRestaurationEnAttente;
    std::map<StartupStep, std::function<void(store::ModelContext&)>> startupSteps;
    /// Makes the run's monitor; empty: NoMonitor.
    std::function<std::unique_ptr<AppMonitor>()> makeMonitor;
    std::map<LaunchTask, std::function<QCoro::Task<>(LaunchArguments)>> launchTasks;

    /// File-menu commands: the full backup (needs the store), and the restore (the context is null when the
    /// store did not open).
    std::function<void(store::ModelContext&)> sauvegarderDepuisMenu;
    std::function<void(store::ModelContext*)> restaurerDepuisMenu;

    /// The screens of the main window, by page: each subsystem registers its own and reads its arguments
    /// from the destination. A page without an entry says that it is not available yet.
    std::map<Destination::Page, DestinationFactory> pages;
    /// The add sheets of the main window, by sheet: a modal dialog that closes itself when done. A sheet
    /// without an entry is a dialog saying that it is not available yet.
    std::map<Feuille::Kind, std::function<QDialog*(const Feuille&, store::ModelContext&, QWidget* parent)>> feuilles;
    /// The sidebar column's content, reading and writing the split view's state (its selection, its group
    /// and sheet flags, its removal request); empty: a plain list of the top-level sections.
    std::function<QWidget*(SplitRootState&, QWidget* parent)> barreLaterale;
    /// The settings window's content; also the settings section's page unless `pages` has one.
    PageFactory settingsView;
    /// The first-run sheet, opened when the store holds no site, no provider and no e-mail entry.
    std::function<QDialog*(store::ModelContext&, QWidget* parent)> makeOnboarding;
    /// The number of pending software updates among `sites` (one per site and per outdated software); empty:
    /// none are known.
    std::function<qsizetype(const QList<Site*>& sites)> misesAJourEnAttente;
    /// The cards a site's page takes from other subsystems, each bringing its own card frame: the vault
    /// entries linked to the site, and the month of a WooCommerce shop. Empty: a card saying that the feature
    /// is not available yet.
    std::function<QWidget*(Site& site, QWidget* parent)> accesCard;
    std::function<QWidget*(Site& site, QWidget* parent)> boutiqueCard;
};

/// The services of every subsystem built into this program.
AppServices appServices();
