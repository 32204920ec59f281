/*
 * Wires every subsystem into the app shell. appServices fills one AppServices value with callbacks
 * that the shell calls later: a pending-restore hook, startup steps keyed by StartupStep, launch
 * tasks keyed by LaunchTask, page factories keyed by Destination::Page, sheet factories keyed by
 * Feuille::Kind, and single factories for the monitor, onboarding, settings and sidebar. Most page
 * factories read an optional typed payload from the destination through as<>(), which yields null
 * when it is absent, and fall back to an empty or default value. Stores and sessions come from
 * their shared() instances. Building the value runs none of the callbacks.
 */
#include "app/AppServices.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "analytics/ecran/AnalyticsView.h"
#include "app/help/HelpView.h"
#include "app/help/LiensView.h"
#include "app/navigation/pages/SiteDetailPage.h"
#include "app/onboarding/OnboardingView.h"
#include "app/sidebar/SidebarPane.h"
#include "backup/commandes/CommandesSauvegarde.h"
#include "backup/restauration/RestaurationComplete.h"
#include "console/Console.h"
#include "console/affiliation/AffiliationView.h"
#include "console/boutiques/BoutiquesView.h"
#include "console/contacts/ContactsView.h"
#include "console/contacts/ReglageContactsService.h"
#include "console/tickets/HelpdeskView.h"
#include "dashboard/DashboardView.h"
#include "dev/CanalChantiers.h"
#include "dev/DevImport.h"
#include "dev/ecrans/DeveloppementView.h"
#include "dev/ecrans/FeuilleAjoutSiteDev.h"
#include "hosting/catalogue/FeuilleCatalogueFournisseurs.h"
#include "hosting/cpanel/SauvegardeCpanel.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/FeuilleAjoutDomaine.h"
#include "hosting/emails/EmailsParDomaineView.h"
#include "hosting/providers/FournisseurView.h"
#include "hosting/providers/GestionSeed.h"
#include "mailbox/MailboxStore.h"
#include "mailbox/ecran/MailboxView.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "monitor/SiteMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "monitor/versions/MisesAJour.h"
#include "platform/async/AppClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/LiveQuery.h"
#include "platform/text/Text.h"
#include "settings/SettingsView.h"
#include "sites/domains/DomainView.h"
#include "sites/domains/SiteAccessDomainView.h"
#include "sites/list/SitesListView.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/acces/AccesCard.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/maquettes/MaquettesView.h"
#include "wordpress/boutique/BoutiqueCard.h"
#include "writing/compose/ComposeView.h"
#include "xcodeapps/XcodeAppsStore.h"
#include "xcodeapps/ecran/XcodeAppsView.h"

namespace
{
// Adapts the console summary load to the launch-task signature. The launch arguments go unused,
// and false is passed as chargerResume's only argument. The task ends when that load ends.
QCoro::Task<> chargerResumeConsole(LaunchArguments)
{
    co_await Console::shared().chargerResume(false);
}

// Reschedules the deadlines synchronously on the launch context. The co_return is there only to
// make the function a coroutine so it fits the launch-task type. It dereferences
// arguments.context, so the shell must pass a non-null context.
QCoro::Task<> replanifierEcheances(LaunchArguments arguments)
{
    Echeances::replanifier(*arguments.context);
    co_return;
}

// Awaits the scheduled cPanel backups, so this launch task stays running until they finish.
QCoro::Task<> lancerSauvegardesCpanel(LaunchArguments arguments)
{
    co_await SauvegardeCpanel::lancerPlanifiees(*arguments.context);
}

// Hands the e-mail entries from the launch arguments to the mailbox store's background refresh.
// The call is not awaited, so the task ends as soon as the call returns.
QCoro::Task<> rafraichirBoites(LaunchArguments arguments)
{
    MailboxStore::shared().rafraichirEnFond(arguments.fichesEmail);
    co_return;
}
} // namespace

// Returns a new AppServices on each call. Some lambdas below copy callables set earlier in this
// function (misesAJourEnAttente, accesCard, boutiqueCard), so those assignments must stay above
// the lambdas that capture them.
AppServices appServices()
{
    AppServices services;
    // Each subsystem plugs in here, one line per service, under its fixed place.
    services.appliquerRestaurationEnAttente = [](const RestaurationEnAttente& fichiers) {
        // The report file and the log hold the outcome; the start goes on whatever it is.
        static_cast<void>(SauvegardeComplete::appliquerRestaurationEnAttente(fichiers.base,
                                                                             fichiers.attente,
                                                                             fichiers.archives,
                                                                             fichiers.rapport));
    };
    // Startup steps receive the model context. A step whose function needs no context is wrapped
    // in a lambda that drops the argument.
    services.startupSteps[StartupStep::amorcerFournisseurs] = [](store::ModelContext& context) {
        GestionSeed::amorcerSiBesoin(context);
    };
    // The keychain reimport takes no context, so the lambda ignores its parameter.
    services.startupSteps[StartupStep::reimporterTrousseau] = [](store::ModelContext&) {
        Vault::reimporterTrousseau();
    };
    // Vault functions that already take a ModelContext& are stored directly as function pointers.
    services.startupSteps[StartupStep::importerSites] = &Vault::importerSites;
    services.startupSteps[StartupStep::importerFiches] = &Vault::importerFiches;
    services.startupSteps[StartupStep::amorcerCleImages] = &Vault::amorcerCleImages;
    services.startupSteps[StartupStep::importerReglages] = [](store::ModelContext&) {
        AppSettings::importerReglages();
    };
    services.startupSteps[StartupStep::separerBasesEtComptes] = &Vault::separerBasesEtComptes;
    // The worksite restore and import are separate steps, each under its own fixed StartupStep
    // key.
    services.startupSteps[StartupStep::restaurerChantiers] = &CanalChantiers::restaurerSiDemande;
    services.startupSteps[StartupStep::importerChantiers] = &DevImport::importerChantiers;
    services.sauvegarderDepuisMenu = &SauvegardeComplete::sauvegarderDepuisMenu;
    services.restaurerDepuisMenu = &SauvegardeComplete::restaurerDepuisMenu;
    // Each call creates a new SiteMonitor, and ownership goes to the caller through the
    // unique_ptr.
    services.makeMonitor = [] {
        return std::make_unique<SiteMonitor>();
    };
    // Launch tasks take LaunchArguments by value and return a QCoro task that the shell can await.
    services.launchTasks[LaunchTask::chargerResume] = &chargerResumeConsole;
    services.launchTasks[LaunchTask::replanifierEcheances] = &replanifierEcheances;
    services.launchTasks[LaunchTask::rafraichirBoites] = &rafraichirBoites;
    services.launchTasks[LaunchTask::lancerSauvegardesCpanel] = &lancerSauvegardesCpanel;
    // Counts the pending updates as the size of the list MisesAJour::enAttente builds. For
    // example, two entries for the given sites give 2.
    services.misesAJourEnAttente = [](const QList<Site*>& sites) {
        return MisesAJour::enAttente(sites).size();
    };
    // The dashboard factory copies misesAJourEnAttente into its capture at this point. Reassigning
    // services.misesAJourEnAttente later would not reach the dashboard.
    services.pages[Destination::Page::dashboardView] =
        [misesAJour = services.misesAJourEnAttente](const Destination&,
                                                    const PageArguments& arguments,
                                                    QWidget* parent) -> QWidget* {
        // The view is created with parent, so Qt's parent-child ownership deletes it along with
        // the parent.
        return new DashboardView({arguments.context,
                                  arguments.monitor,
                                  AppSettings::shared(),
                                  AnalyticsStore::shared(),
                                  DernieresVersions::shared(),
                                  XcodeAppsStore::shared(),
                                  Console::shared(),
                                  MailboxStore::shared(),
                                  async::appClock(),
                                  misesAJour,
                                  arguments.pousser,
                                  arguments.pousserSite},
                                 parent);
    };
    services.pages[Destination::Page::xcodeAppsView] =
        [](const Destination&, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        return new XcodeAppsView({XcodeAppsStore::shared(), AppSettings::shared(), arguments.pousser}, parent);
    };
    // The help page uses neither the destination nor the page arguments.
    services.pages[Destination::Page::helpView] = [](const Destination&, const PageArguments&, QWidget* parent) {
        return new HelpView(parent);
    };
    services.pages[Destination::Page::liensView] =
        [](const Destination& destination, const PageArguments&, QWidget* parent) -> QWidget* {
        // With no LiensView payload, the links page opens on the google family.
        const auto* liens = destination.as<Destination::LiensView>();
        return new LiensView(liens ? liens->famille : FamilleLiens::google, parent);
    };
    services.pages[Destination::Page::sitesListView] =
        [](const Destination&, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        return new SitesListView({arguments.context,
                                  arguments.monitor,
                                  AnalyticsStore::shared(),
                                  DernieresVersions::shared(),
                                  arguments.pousserSite,
                                  arguments.presenterFeuille},
                                 parent);
    };
    services.pages[Destination::Page::domainView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // A domain page reached without a DomainView payload gets an empty domain string.
        const auto* domain = destination.as<Destination::DomainView>();
        return new DomainView(
            domain ? domain->domain : QString(),
            {arguments.context, arguments.monitor, DernieresVersions::shared(), arguments.pousserSite},
            parent);
    };
    services.pages[Destination::Page::siteAccessDomainView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* domain = destination.as<Destination::SiteAccessDomainView>();
        // Copying goes through copierPresse, wrapped in a lambda that takes the text to copy.
        return new SiteAccessDomainView(domain ? domain->domain : QString(),
                                        {arguments.context,
                                         VaultSession::shared(),
                                         [](const QString& text) { copierPresse(text); },
                                         arguments.presenterFeuille},
                                        parent);
    };
    services.pages[Destination::Page::affiliationView] =
        [](const Destination&, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        return new AffiliationView({arguments.context,
                                    VaultSession::shared(),
                                    [](const QString& text) { copierPresse(text); },
                                    arguments.presenterFeuille},
                                   parent);
    };
    services.pages[Destination::Page::contactsView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* contacts = destination.as<Destination::ContactsView>();
        // Without a ContactsView payload, the site filter stays std::nullopt.
        return new ContactsView(contacts ? contacts->siteFiltre : std::nullopt,
                                {Console::shared(),
                                 ReglageContactsService::shared(),
                                 [](const QString& text) { copierPresse(text); },
                                 [pousser = arguments.pousser] {
                                     // pousser is captured by value and may be empty; in that case
                                     // the settings call does nothing.
                                     if (pousser) {
                                         pousser(SidebarItem(SidebarItem::Section{AppSection::settings}));
                                     }
                                 }},
                                parent);
    };
    services.pages[Destination::Page::boutiquesView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* boutiques = destination.as<Destination::BoutiquesView>();
        // Without a BoutiquesView payload, the domain stays std::nullopt.
        return new BoutiquesView(boutiques ? boutiques->domaine : std::nullopt,
                                 {Console::shared(),
                                  arguments.context,
                                  [pousser = arguments.pousser] {
                                      // Same guard as on the contacts page: the settings section
                                      // opens only when pousser is set.
                                      if (pousser) {
                                          pousser(SidebarItem(SidebarItem::Section{AppSection::settings}));
                                      }
                                  }},
                                 parent);
    };
    services.pages[Destination::Page::helpdeskView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // Default-constructed entries are used when the destination carries no HelpdeskView
        // payload.
        HelpdeskEntrees entrees;
        if (const auto* helpdesk = destination.as<Destination::HelpdeskView>()) {
            entrees = {helpdesk->boite, helpdesk->numeroAOuvrir, helpdesk->instanceAOuvrir};
        }
        return new HelpdeskView(std::move(entrees),
                                {Console::shared(),
                                 [pousser = arguments.pousser] {
                                     if (pousser) {
                                         pousser(SidebarItem(SidebarItem::Section{AppSection::settings}));
                                     }
                                 }},
                                parent);
    };
    services.pages[Destination::Page::mailboxView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // The scope stays default-constructed unless the destination carries a domain and an
        // address.
        mailboxecran::Portee portee;
        if (const auto* mailbox = destination.as<Destination::MailboxView>()) {
            portee = {mailbox->domaine, mailbox->adresse};
        }
        // The e-mail entries, user names in code-point order, fetched again whenever an entry changes.
        auto* fiches = new store::LiveQuery<Credential>(
            arguments.context,
            store::Query<Credential>()
                .where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email))
                .sortBy(&Credential::username, text::lessThan));
        // The view receives a callable that reads the query's current results each time it is
        // called, not a copy taken here, so it sees entries added after the page opens.
        auto* view =
            new MailboxView(portee,
                            {[fiches] { return fiches->results(); }, MailboxStore::shared(), VaultSession::shared()},
                            parent);
        // Parenting the query to the view makes Qt delete it with the view. This limits how long
        // the raw pointer held by the results callable must stay valid.
        fiches->setParent(view);
        // Each change to the e-mail entries is forwarded to the screen's changed signal. Qt drops
        // this connection when either object is destroyed.
        QObject::connect(fiches, &store::LiveQueryBase::changed, &view->ecran(), &MailboxEcran::changed);
        return view;
    };
    services.pages[Destination::Page::vaultView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // With no VaultView payload, every filter keeps its default value.
        VaultFiltres filtres;
        if (const auto* vault = destination.as<Destination::VaultView>()) {
            filtres = {vault->filtre,
                       vault->googleFiltre,
                       vault->aiFiltre,
                       vault->dbFiltre,
                       vault->domaineFiltre,
                       vault->reseauFiltre};
        }
        return new VaultView(filtres, {arguments.context, VaultSession::shared()}, parent);
    };
    services.pages[Destination::Page::maquettesView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // Without a MaquettesView payload, the uid filter stays std::nullopt.
        const auto* maquettes = destination.as<Destination::MaquettesView>();
        return new MaquettesView(maquettes ? maquettes->uidFiltre : std::nullopt,
                                 {arguments.context, VaultSession::shared()},
                                 parent);
    };
    // Stored on services so that the site detail page registered last can capture it.
    services.boutiqueCard = [](Site& site, QWidget* parent) -> QWidget* {
        return new BoutiqueCard(site, parent);
    };
    services.accesCard = [](Site& site, QWidget* parent) -> QWidget* {
        // The card needs the site's own model context. A site without one yields nullptr, so
        // callers of accesCard must accept a null widget.
        store::ModelContext* context = site.modelContext();
        if (!context) {
            return nullptr; // a site that left its store has no page to show the card on
        }
        return new AccesCard(site,
                             {*context,
                              VaultSession::shared(),
                              [](const QString& text) {
                                  copierPresse(text);
                              }},
                             parent);
    };
    services.pages[Destination::Page::fournisseurView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* fournisseur = destination.as<Destination::FournisseurView>();
        // Without a FournisseurView payload, the provider name is an empty string. The last
        // environment field is passed as {}.
        return new FournisseurView(fournisseur ? fournisseur->nom : QString(),
                                   {arguments.context, VaultSession::shared(), arguments.presenterFeuille, {}},
                                   parent);
    };
    services.pages[Destination::Page::emailsParDomaineView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* emails = destination.as<Destination::EmailsParDomaineView>();
        // Without an EmailsParDomaineView payload, the domain stays std::nullopt.
        return new EmailsParDomaineView(emails ? emails->domaine : std::nullopt,
                                        {arguments.context,
                                         VaultSession::shared(),
                                         MailboxStore::shared(),
                                         [](const QString& text) { copierPresse(text); },
                                         arguments.presenterFeuille},
                                        parent);
    };
    services.pages[Destination::Page::analyticsView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* analytics = destination.as<Destination::AnalyticsView>();
        // With no AnalyticsView payload, both property and host are empty, and the view treats an
        // empty property as the overview of every property. A property with an empty host opens
        // the whole property's page.
        return new AnalyticsView(analytics ? analytics->property : QString(),
                                 analytics ? analytics->host : QString(),
                                 {AnalyticsStore::shared(),
                                  GoogleAuth::shared(),
                                  AppSettings::shared(),
                                  arguments.pousser,
                                  arguments.showSettingsWindow},
                                 parent);
    };
    services.pages[Destination::Page::developpementView] =
        [](const Destination& destination, const PageArguments& arguments, QWidget* parent) -> QWidget* {
        const auto* developpement = destination.as<Destination::DeveloppementView>();
        // The page gets a callable that opens a domain's sidebar entry. That callable does nothing
        // when pousser is empty.
        return new DeveloppementView(developpement ? developpement->domaine : std::nullopt,
                                     {arguments.context,
                                      [pousser = arguments.pousser](const QString& domaine) {
                                          if (pousser) {
                                              // SidebarItem::devDomaine builds the sidebar entry
                                              // for the given domain name.
                                              pousser(SidebarItem::devDomaine(domaine));
                                          }
                                      }},
                                     parent);
    };
    // Sheet factories receive the sheet description, the model context and a parent, and return a
    // QDialog.
    services.feuilles[Feuille::Kind::feuilleAjoutSiteDev] =
        [](const Feuille&, store::ModelContext& context, QWidget* parent) -> QDialog* {
        return new FeuilleAjoutSiteDev(context, parent);
    };
    services.feuilles[Feuille::Kind::feuilleAjoutDomaine] =
        [](const Feuille& feuille, store::ModelContext& context, QWidget* parent) -> QDialog* {
        const auto* ajout = feuille.as<Feuille::FeuilleAjoutDomaine>();
        // Without a FeuilleAjoutDomaine payload, the default host is an empty string.
        return new FeuilleAjoutDomaine(context, ajout ? ajout->hebergeurParDefaut : QString(), {}, parent);
    };
    services.feuilles[Feuille::Kind::feuilleCatalogueFournisseurs] =
        [](const Feuille&, store::ModelContext& context, QWidget* parent) -> QDialog* {
        return new FeuilleCatalogueFournisseurs(context, parent);
    };
    services.feuilles[Feuille::Kind::composeView] =
        [](const Feuille& feuille, store::ModelContext&, QWidget* parent) -> QDialog* {
        const auto* compose = feuille.as<Feuille::ComposeView>();
        // Returns nullptr unless the sheet carries a ComposeView payload with a non-null site, so
        // the caller must handle a missing dialog.
        return compose && compose->site ? new ComposeView(*compose->site, parent) : nullptr;
    };
    services.makeOnboarding = [](store::ModelContext& context, QWidget* parent) -> QDialog* {
        // The onboarding dialog is built on the given context and parent, outside the feuilles
        // map.
        return new OnboardingView(context, parent);
    };
    services.feuilles[Feuille::Kind::credentialEditView] =
        [](const Feuille& feuille, store::ModelContext& context, QWidget* parent) -> QDialog* {
        const auto* editeur = feuille.as<Feuille::CredentialEditView>();
        // Without a CredentialEditView payload there is nothing to edit, so no dialog is made.
        if (!editeur) {
            return nullptr;
        }
        return new CredentialEditView(context,
                                      editeur->credential,
                                      editeur->kind,
                                      editeur->dbType,
                                      editeur->initialSite,
                                      VaultSession::shared(),
                                      parent);
    };
    services.settingsView = [](const PageArguments& arguments, QWidget* parent) -> QWidget* {
        // The settings view uses the shared settings and Google sign-in; the last environment
        // field is passed as {}.
        return new SettingsView({arguments.context, AppSettings::shared(), GoogleAuth::shared(), {}}, parent);
    };
    services.barreLaterale = [](SplitRootState& state, QWidget* parent) -> QWidget* {
        // The sidebar works on the split state it is given, together with the shared settings.
        return new SidebarPane(state, AppSettings::shared(), parent);
    };
    // Last: a site's page shows the cards the subsystems registered above.
    services.pages[Destination::Page::siteDetailView] =
        [cards = SiteDetailCardSlots{services.accesCard, services.boutiqueCard}](const Destination& destination,
                                                                                 const PageArguments& arguments,
                                                                                 QWidget* parent) {
            // The capture copies accesCard and boutiqueCard when this lambda is built. If this
            // registration ran before those two were set, the copies would stay empty no matter
            // what was assigned later.
            return siteDetailPage(destination, arguments, cards, parent);
        };
    // The filled services are returned by value to the shell.
    return services;
}
