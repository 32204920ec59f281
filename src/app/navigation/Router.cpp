/*
 * Maps an app section or a sidebar value to a Destination, the screen together with its arguments,
 * reading nothing but the console's helpdesk cache in the one-argument overload. The item overload
 * visits the item's payload with one lambda per alternative: most copy a payload field into the
 * view's arguments, the vault alternatives start from vaultOn so each sub-filter comes with its
 * credential kind, and a helpdesk mailbox is looked up by id in the given list.
 */
#include "app/navigation/Router.h"

#include "console/Console.h"
#include "platform/Overloaded.h"
#include "platform/text/Text.h"

namespace router
{
namespace
{
using D = Destination;
using S = SidebarItem;

// The vault on one kind; a sub-filter never comes without its kind.
D::VaultView vaultOn(CredentialKind kind)
{
    // Every other field keeps its default, so only the kind filter is set.
    D::VaultView arguments;
    arguments.filtre = kind;
    return arguments;
}
} // namespace

Destination destination(AppSection section)
{
    switch (section) {
    case AppSection::dashboard:
        return D(D::DashboardView{});
    case AppSection::sites:
        return D(D::SitesListView{});
    case AppSection::apps:
        return D(D::XcodeAppsView{});
    case AppSection::vault:
        return D(D::VaultView{});
    case AppSection::analytics:
        return D(D::AnalyticsView{});
    case AppSection::settings:
        return D(D::SettingsView{});
    }
    // Reached only for a value outside the enumerators, since each case returns; such a value
    // opens the dashboard.
    return D(D::DashboardView{});
}

Destination destination(const SidebarItem& item)
{
    // Reads the shared console's cache at call time, so the same item can resolve differently
    // later; DetailStack resolves its items again on each console change.
    return destination(item, Console::shared().helpdesksCache());
}

Destination destination(const SidebarItem& item, const QList<Helpdesk>& helpdesks)
{
    // Overloaded must cover every payload alternative or std::visit does not compile, so each new
    // SidebarItem kind needs its lambda here.
    return std::visit(Overloaded{
                          [](const S::Section& s) { return destination(s.section); },
                          [](const S::Contacts&) { return D(D::ContactsView{}); },
                          [](const S::ContactsSite& s) { return D(D::ContactsView{s.site}); },
                          [](const S::Helpdesk&) { return D(D::HelpdeskView{}); },
                          [&helpdesks](const S::HelpdeskBoite& s) {
                              D::HelpdeskView arguments;
                              // Scans in stored order and the break keeps the first match, so two
                              // mailboxes with the same id resolve to the earlier one; with no
                              // match boite stays empty and the helpdesk view opens without a
                              // mailbox.
                              for (const Helpdesk& helpdesk : helpdesks) {
                                  if (text::equal(helpdesk.id(), s.id)) {
                                      arguments.boite = helpdesk;
                                      break;
                                  }
                              }
                              return D(arguments);
                          },
                          [](const S::HelpdeskTicket& s) {
                              // A ticket opens the helpdesk view with no mailbox, carrying its
                              // number and instance.
                              return D(D::HelpdeskView{std::nullopt, s.numero, s.instance});
                          },
                          [](const S::Boutiques&) { return D(D::BoutiquesView{}); },
                          [](const S::BoutiqueDomaine& s) { return D(D::BoutiquesView{s.domaine}); },
                          [](const S::Affiliation&) { return D(D::AffiliationView{}); },
                          [](const S::Aide&) { return D(D::HelpView{}); },
                          [](const S::VaultKind& s) { return D(vaultOn(s.kind)); },
                          [](const S::GoogleType& s) {
                              // The Google, AI, database and social values each pair the matching
                              // kind with one extra filter field.
                              D::VaultView arguments = vaultOn(CredentialKind::google);
                              arguments.googleFiltre = s.type;
                              return D(arguments);
                          },
                          [](const S::AiProvider& s) {
                              D::VaultView arguments = vaultOn(CredentialKind::ai);
                              arguments.aiFiltre = s.provider;
                              return D(arguments);
                          },
                          [](const S::DbType& s) {
                              D::VaultView arguments = vaultOn(CredentialKind::database);
                              arguments.dbFiltre = s.type;
                              return D(arguments);
                          },
                          [](const S::SocialDomaine& s) {
                              D::VaultView arguments = vaultOn(CredentialKind::social);
                              arguments.domaineFiltre = s.domaine;
                              return D(arguments);
                          },
                          [](const S::SocialReseau& s) {
                              // A network value keeps the domain filter as well, so both narrow
                              // the vault.
                              D::VaultView arguments = vaultOn(CredentialKind::social);
                              arguments.domaineFiltre = s.domaine;
                              arguments.reseauFiltre = socialNetwork::fromRaw(s.reseau); // nothing outside 0 to 10
                              return D(arguments);
                          },
                          [](const S::SiteAccessDomain& s) { return D(D::SiteAccessDomainView{s.domain}); },
                          [](const S::Developpement&) { return D(D::DeveloppementView{}); },
                          [](const S::DevDomaine& s) { return D(D::DeveloppementView{s.domaine}); },
                          [](const S::Fournisseur& s) { return D(D::FournisseurView{s.nom}); },
                          [](const S::GestionEmails&) { return D(D::EmailsParDomaineView{}); },
                          [](const S::GestionEmailsDomaine& s) { return D(D::EmailsParDomaineView{s.domaine}); },
                          [](const S::Maquettes&) { return D(D::MaquettesView{}); },
                          [](const S::MaquetteFiche& s) { return D(D::MaquettesView{s.uid}); },
                          [](const S::Mailbox&) { return D(D::MailboxView{}); },
                          [](const S::MailboxDomaine& s) {
                              // Each mailbox value fills either the domain or the address and
                              // leaves the other empty.
                              return D(D::MailboxView{s.domaine, std::nullopt});
                          },
                          [](const S::MailboxAdresse& s) {
                              return D(D::MailboxView{std::nullopt, s.adresse});
                          },
                          [](const S::Liens& s) { return D(D::LiensView{s.famille}); },
                          [](const S::Domain& s) { return D(D::DomainView{s.domain}); },
                          [](const S::GaProperty& s) {
                              // A property value passes an empty host, while a host value passes
                              // its own host with the property.
                              return D(D::AnalyticsView{s.property, QString()});
                          },
                          [](const S::GaHost& s) {
                              return D(D::AnalyticsView{s.property, s.host});
                          },
                      },
                      item.payload());
}
} // namespace router
