/*
 * Builds the console blocks of the sidebar from a SidebarSource: contacts by site, helpdesk
 * mailboxes, then shops by domain, joined in that order by blocsConsole. Each builder starts from
 * one row selecting the whole page. It becomes a group, by setting its flag, only when there is
 * something to break down, and it gets children only while source.montre reports that flag open. A
 * closed group still carries its flag and count, so it can be opened. A missing console reads as
 * empty lists.
 */
#include "app/sidebar/sections/SidebarConsoleSections.h"

#include "console/Console.h"
#include "console/records/ServiceDomaine.h"
#include "platform/ui/theme/Theme.h"

using namespace Qt::StringLiterals;

namespace sidebarsections
{
QString domaineMaison()
{
    return u"morvesk.com"_s;
}

QString domaineMaisonSecond()
{
    return u"varnetholm.com"_s;
}

QString cleMaison()
{
    // The main house key is computed by ServiceDomaine itself, so comparing it with a service's
    // cle() follows the same rule on both sides.
    return ServiceDomaine{domaineMaison()}.cle();
}

QList<SidebarNode> contactsParSite(const SidebarSource& source)
{
    // Without a console the list is empty, and the block stays a plain row without a count.
    const QList<Console::ContactsDuSite> parSite =
        source.console ? source.console->contactsParSite() : QList<Console::ContactsDuSite>();
    SidebarNode bloc =
        SidebarNode::leaf(sidebarRow(SidebarItem::contacts(),
                                     pick(source.language, u"Contacts"_s, u"Contacts"_s, u"Contactos"_s, u"Kontakte"_s),
                                     u"person.2.fill"_s,
                                     Theme::horizon()));
    if (parSite.isEmpty()) {
        return {bloc};
    }
    bloc.flag = SidebarFlag::contactsOuvert;
    // The count is the size of the directory cache, not the sum of the per-site numbers shown
    // below it.
    bloc.row.trailing = sidebarCount(source.console->annuaireCache().size());
    if (!source.montre(SidebarFlag::contactsOuvert)) {
        return {bloc};
    }
    for (const Console::ContactsDuSite& site : parSite) {
        SidebarNode ligne = SidebarNode::leaf(
            sidebarRow(SidebarItem::contactsSite(site.site), site.site, u"person.fill"_s, Theme::horizon()));
        ligne.row.trailing = sidebarCount(site.nombre);
        bloc.children.append(ligne);
    }
    return {bloc};
}

QList<SidebarNode> helpdesksParBoite(const SidebarSource& source)
{
    const QList<Helpdesk> boites = source.console ? source.console->helpdesksCache() : QList<Helpdesk>();
    SidebarNode bloc =
        SidebarNode::leaf(sidebarRow(SidebarItem::helpdesk(),
                                     pick(source.language, u"Helpdesk"_s, u"Helpdesk"_s, u"Soporte"_s, u"Helpdesk"_s),
                                     u"lifepreserver.fill"_s,
                                     Theme::amber()));
    if (boites.size() < 2) {
        return {bloc}; // a lone mailbox is reached through the helpdesk page
    }
    bloc.flag = SidebarFlag::helpdeskOuvert;
    for (const Helpdesk& boite : boites) {
        // Tint goes by exact domain text: the main house domain is sky, the second is horizon, and
        // any other domain is ok.
        const ThemeColor teinte = boite.domaine == domaineMaison()         ? Theme::sky()
                                  : boite.domaine == domaineMaisonSecond() ? Theme::horizon()
                                                                           : Theme::ok();
        SidebarNode ligne = SidebarNode::leaf(
            sidebarRow(SidebarItem::helpdeskBoite(boite.id()), boite.domaine, u"lifepreserver.fill"_s, teinte));
        ligne.row.trailing = sidebarCount(boite.conversations);
        bloc.children.append(ligne);
    }
    return {bloc};
}

QList<SidebarNode> serviceParDomaine(const SidebarSource& source,
                                     const QString& title,
                                     const QString& symbol,
                                     const ThemeColor& tint,
                                     const QList<ServiceDomaine>& services,
                                     SidebarFlag ouvert,
                                     const SidebarItem& racine,
                                     const std::function<SidebarItem(const QString&)>& sous)
{
    // No flag is set on this row, so it never opens. Its target is sous() of the domain, not
    // racine.
    if (services.size() == 1) {
        // The row leads straight to the only service.
        return {SidebarNode::leaf(sidebarRow(sous(services.front().domaine), title, symbol, tint))};
    }
    SidebarNode bloc = SidebarNode::leaf(sidebarRow(racine, title, symbol, tint));
    // With zero services the block is a plain row selecting racine.
    if (services.isEmpty()) {
        return {bloc};
    }
    bloc.flag = ouvert;
    if (!source.montre(ouvert)) {
        return {bloc};
    }
    for (const ServiceDomaine& service : services) {
        // This compares keys, not whole domains, so any service whose cle() equals the main house
        // key is tinted sky.
        const ThemeColor teinte = service.cle() == cleMaison() ? Theme::sky() : Theme::horizon();
        bloc.children.append(SidebarNode::leaf(sidebarRow(sous(service.domaine), service.domaine, symbol, teinte)));
    }
    return {bloc};
}

QList<SidebarNode> blocsConsole(const SidebarSource& source)
{
    // An unconfigured console adds no rows at all, not even the plain ones.
    if (!source.consoleConfiguree) {
        return {};
    }
    // Example: two sites with shops and boutiquesOuvert open give a shops group with two children,
    // each selecting boutiqueDomaine of its own domain.
    return contactsParSite(source) + helpdesksParBoite(source)
           + serviceParDomaine(source,
                               pick(source.language, u"Boutiques"_s, u"Shops"_s, u"Tiendas"_s, u"Shops"_s),
                               u"cart.fill"_s,
                               Theme::ok(),
                               ServiceDomaine::boutiques(source.sites),
                               SidebarFlag::boutiquesOuvert,
                               SidebarItem::boutiques(),
                               [](const QString& domaine) { return SidebarItem::boutiqueDomaine(domaine); });
}
} // namespace sidebarsections
