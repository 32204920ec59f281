/*
 * Turns a SidebarSource into the sidebar tree: seven sections in fixed order, each built by its
 * own function from the source's lists and language. Headers come in three forms: a bare title,
 * one add button bound to a single sheet, or a menu of several sheets. The vault, analytics,
 * mailbox, console, social, e-mail and development groups come from the sidebarsections helpers.
 * This file builds the rows for mockups, links, providers and domains itself. ligneDomaine and
 * barreLaterale are the two functions outside the anonymous namespace.
 */
#include "app/sidebar/BarreLaterale.h"

#include "app/sidebar/sections/SidebarConsoleSections.h"
#include "app/sidebar/sections/SidebarDevSections.h"
#include "app/sidebar/sections/SidebarMailSections.h"
#include "app/sidebar/sections/SidebarSocial.h"
#include "app/sidebar/sections/SidebarVaultSections.h"
#include "console/records/ServiceDomaine.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/ui/theme/Theme.h"
#include "sites/domains/Domains.h"

#include <QHash>

namespace
{
// The symbol marks the section-level mockup rows, meaning the empty-state row and the "all
// mockups" row. The tint colours every row of the section, individual entries included.
const QString maquetteSymbol = QStringLiteral("paintpalette.fill");
const QString maquetteTint = QStringLiteral("ff8a5c");

// Only the title is set; the control and the other header fields keep their defaults.
SidebarHeader plainHeader(const QString& title)
{
    SidebarHeader header;
    header.title = title;
    return header;
}

// The button opens `sheet`, and `tooltip` describes it.
SidebarHeader addButtonHeader(const QString& title, const QString& tooltip, SidebarSheet sheet)
{
    SidebarHeader header;
    header.title = title;
    header.control = SidebarHeader::Control::button;
    header.tooltip = tooltip;
    header.sheet = sheet;
    return header;
}

// Used both by the domains header tooltip and by the management menu, which adds an ellipsis to
// it.
QString domainAddText(Language language)
{
    return pick(language,
                QStringLiteral("Ajouter un domaine"),
                QStringLiteral("Add a domain"),
                QStringLiteral("Añadir un dominio"),
                QStringLiteral("Domain hinzufügen"));
}

SidebarSection features(const SidebarSource& source)
{
    using namespace sidebarsections;
    // Builds a node for one top-level app section, titled through appsection::title in the
    // source's language. The other three node members are left empty.
    const auto sectionRow = [&source](AppSection section, const char* symbol) {
        return SidebarNode{sidebarRow(SidebarItem::section(section),
                                      appsection::title(section, source.language),
                                      QString::fromLatin1(symbol)),
                           {},
                           std::nullopt,
                           {}};
    };
    // The order of the appends below is the order of the rows: dashboard, sites, mailbox, apps,
    // vault, analytics.
    SidebarSection section{QStringLiteral("features"), std::nullopt, {}};
    section.nodes.append(sectionRow(AppSection::dashboard, "gauge.with.needle"));
    section.nodes.append(sectionRow(AppSection::sites, "globe"));
    section.nodes.append(mailboxRubrique(source));
    section.nodes.append(sectionRow(AppSection::apps, "hammer.fill"));
    section.nodes.append(sectionCoffre(source, AppSection::vault));
    section.nodes.append(sectionAnalyse(source, AppSection::analytics));
    return section;
}

SidebarSection console(const SidebarSource& source)
{
    using namespace sidebarsections;
    const Language language = source.language;
    SidebarSection section{
        QStringLiteral("console"),
        plainHeader(pick(language,
                         QStringLiteral("Console (serveur)"),
                         QStringLiteral("Console (server)"),
                         QStringLiteral("Consola (servidor)"),
                         QStringLiteral("Konsole (Server)"))),
        {},
    };
    // The console blocks come first, then the affiliation row in its fixed colour, then the social
    // networks grouped by brand.
    section.nodes.append(blocsConsole(source));
    section.nodes.append(SidebarNode::leaf(sidebarRow(SidebarItem::affiliation(),
                                                      pick(language,
                                                           QStringLiteral("Affiliation"),
                                                           QStringLiteral("Affiliate"),
                                                           QStringLiteral("Afiliación"),
                                                           QStringLiteral("Affiliate")),
                                                      QStringLiteral("percent"),
                                                      ThemeColor::fixed(QStringLiteral("e37bd4")))));
    section.nodes.append(reseauxParMarque(source));
    return section;
}

SidebarSection maquettes(const SidebarSource& source)
{
    const Language language = source.language;
    const QString title = pick(language,
                               QStringLiteral("Maquettes"),
                               QStringLiteral("Mockups"),
                               QStringLiteral("Maquetas"),
                               QStringLiteral("Entwürfe"));
    SidebarSection section{QStringLiteral("maquettes"),
                           addButtonHeader(title,
                                           pick(language,
                                                QStringLiteral("Ajouter une maquette"),
                                                QStringLiteral("Add a mockup"),
                                                QStringLiteral("Añadir una maqueta"),
                                                QStringLiteral("Entwurf hinzufügen")),
                                           SidebarSheet::ajoutMaquette),
                           {}};
    const ThemeColor tint = ThemeColor::fixed(maquetteTint);
    // With no mockups, the section still shows one row. It carries the section title and selects
    // the mockups item.
    if (source.maquettes.isEmpty()) {
        section.nodes.append(SidebarNode::leaf(sidebarRow(SidebarItem::maquettes(), title, maquetteSymbol, tint)));
        return section;
    }
    // The "all mockups" row appears only from two entries up. One mockup gives one row, and three
    // mockups give four rows.
    if (source.maquettes.size() >= 2) {
        section.nodes.append(SidebarNode::leaf(sidebarRow(SidebarItem::maquettes(),
                                                          pick(language,
                                                               QStringLiteral("Toutes les maquettes"),
                                                               QStringLiteral("All mockups"),
                                                               QStringLiteral("Todas las maquetas"),
                                                               QStringLiteral("Alle Entwürfe")),
                                                          maquetteSymbol,
                                                          tint)));
    }
    // One row per mockup, made in place: a large vault has thousands.
    section.nodes.reserve(section.nodes.size() + source.maquettes.size());
    // Entry rows use their own symbol but keep the section tint.
    const QString entrySymbol = QStringLiteral("photo.artframe");
    // Each row is keyed by the entry's uid, not its label, so two entries with the same label stay
    // distinct.
    for (const Credential* entry : source.maquettes) {
        section.nodes.append(
            SidebarNode::leaf(sidebarRow(SidebarItem::maquetteFiche(entry->uid), entry->label, entrySymbol, tint)));
    }
    return section;
}

SidebarSection liens(const SidebarSource& source)
{
    SidebarSection section{
        QStringLiteral("liens"),
        plainHeader(pick(source.language,
                         QStringLiteral("Liens"),
                         QStringLiteral("Links"),
                         QStringLiteral("Enlaces"),
                         QStringLiteral("Links"))),
        {},
    };
    // Gives one row per case of familleLiens::allCases, in that order. The section depends only on
    // the language, not on stored records.
    for (const FamilleLiens famille : familleLiens::allCases) {
        section.nodes.append(SidebarNode::leaf(sidebarRow(SidebarItem::liens(famille),
                                                          familleLiens::titre(famille).in(source.language),
                                                          familleLiens::symbol(famille),
                                                          familleLiens::couleur(famille))));
    }
    return section;
}

SidebarSection gestion(const SidebarSource& source)
{
    const Language language = source.language;
    SidebarHeader header;
    header.title = pick(language,
                        QStringLiteral("Gestion"),
                        QStringLiteral("Management"),
                        QStringLiteral("Gestión"),
                        QStringLiteral("Verwaltung"));
    // A menu control instead of a button: the header offers three sheets.
    header.control = SidebarHeader::Control::menu;
    header.tooltip = pick(language,
                          QStringLiteral("Ajouter un fournisseur…"),
                          QStringLiteral("Add a provider…"),
                          QStringLiteral("Añadir un proveedor…"),
                          QStringLiteral("Anbieter hinzufügen…"));
    // The first item reuses the tooltip text, so the two always match. The domain item adds an
    // ellipsis to the shared domain text.
    header.menu = {
        {header.tooltip, SidebarSheet::ajoutFournisseur},
        {pick(language,
              QStringLiteral("Ajouter une adresse e-mail…"),
              QStringLiteral("Add an e-mail address…"),
              QStringLiteral("Añadir una dirección de correo…"),
              QStringLiteral("E-Mail-Adresse hinzufügen…")),
         SidebarSheet::ajoutEmail},
        {domainAddText(language) + QStringLiteral("…"), SidebarSheet::ajoutDomaine},
    };
    SidebarSection section{QStringLiteral("gestion"), header, {}};
    // Providers appear in the source's order. Rows are keyed by provider name, so two providers
    // with the same name produce the same item.
    for (const Fournisseur* fournisseur : source.fournisseurs) {
        section.nodes.append(SidebarNode::leaf(sidebarRow(SidebarItem::fournisseur(fournisseur->nom),
                                                          fournisseur->nom,
                                                          fournisseur->symbole(),
                                                          fournisseur->teinte())));
    }
    // The e-mail entries grouped by domain follow after every provider row.
    section.nodes.append(sidebarsections::emailsParDomaine(source));
    return section;
}

SidebarSection developpement(const SidebarSource& source)
{
    const Language language = source.language;
    SidebarSection section{QStringLiteral("developpement"),
                           addButtonHeader(pick(language,
                                                QStringLiteral("Développement"),
                                                QStringLiteral("Development"),
                                                QStringLiteral("Desarrollo"),
                                                QStringLiteral("Entwicklung")),
                                           pick(language,
                                                QStringLiteral("Ajouter un site"),
                                                QStringLiteral("Add a site"),
                                                QStringLiteral("Añadir un sitio"),
                                                QStringLiteral("Website hinzufügen")),
                                           SidebarSheet::ajoutSiteDev),
                           {}};
    // The only content is the development sites grouped by domain; the header button opens the
    // add-site sheet.
    section.nodes.append(sidebarsections::chantiersParDomaine(source));
    return section;
}

SidebarSection domaines(const SidebarSource& source)
{
    const Language language = source.language;
    SidebarSection section{QStringLiteral("domaines"),
                           addButtonHeader(pick(language,
                                                QStringLiteral("Domaines"),
                                                QStringLiteral("Domains"),
                                                QStringLiteral("Dominios"),
                                                QStringLiteral("Domains")),
                                           domainAddText(language),
                                           SidebarSheet::ajoutDomaine),
                           {}};
    // Each row looks only at its own domain's sites: one pass sorts them, whatever the number of domains.
    QHash<QString, QList<Site*>> sitesByDomain;
    // Groups the sites by apexDomain in one pass, so each domain row scans only its own sites, not
    // the whole list.
    for (Site* site : source.sites) {
        sitesByDomain[site->apexDomain()].append(site);
    }
    // The row order comes from Domains::list, not from the hash, whose iteration order is
    // unspecified.
    const QStringList domains = Domains::list(source.sites);
    section.nodes.reserve(domains.size());
    for (const QString& domain : domains) {
        // value() returns an empty list for a listed domain with no grouped site, which gives a
        // 0/0 counter.
        section.nodes.append(ligneDomaine(domain, sitesByDomain.value(domain)));
    }
    return section;
}
} // namespace

SidebarNode ligneDomaine(const QString& domain, const QList<Site*>& sites)
{
    qint64 monitored = 0;
    qint64 up = 0;
    for (const Site* site : sites) {
        // The domain is checked again, so a caller may pass a wider list. Only monitored sites
        // whose apexDomain equals `domain` are counted.
        if (site->isMonitored && site->apexDomain() == domain) {
            ++monitored;
            // A site counts as up only when its stored status equals SiteStatus::ok. Three
            // monitored sites with two ok give "2/3" in the secondary text colour, "3/3" shows in
            // the ok colour, and "0/0" stays secondary.
            up += site->lastStatusRaw == qint64(SiteStatus::ok) ? 1 : 0;
        }
    }
    // The row has no symbol; the status dot set below stands in its place.
    SidebarRow row = sidebarRow(SidebarItem::domain(domain), domain, QString());
    // The dot shows Domains::worstStatus over the same list, drawn at size 9.
    row.statusDot = Domains::worstStatus(domain, sites);
    row.dotSize = 9;
    row.trailing = {SidebarTrailing::Style::counter,
                    QString::number(up) + u'/' + QString::number(monitored),
                    up == monitored && monitored > 0 ? Theme::ok() : Theme::secondaryText()};
    return SidebarNode::leaf(std::move(row));
}

SidebarTree barreLaterale(const SidebarSource& source)
{
    // This sets the top-to-bottom order of the sidebar: features, console, mockups, links,
    // management, development, domains.
    return {{features(source),
             console(source),
             maquettes(source),
             liens(source),
             gestion(source),
             developpement(source),
             domaines(source)}};
}
