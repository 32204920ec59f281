/*
 * Builds the sidebar's vault and analytics subtrees from a SidebarSource, each returned as a
 * one-element list holding a single top row. sectionCoffre fills the vault row only while
 * source.montre reports coffreOuvert, with one child per credential kind in
 * credentialKind::allCases order. Domain kinds list one row per domain of source.sites, and only
 * while their own flag is open. Google, database and AI kinds always list one row per type or
 * provider, whatever their flag says. sectionAnalyse gives the analytics row one child per
 * analytics property once any exist, and a property with two or more streams opens onto one row
 * per stream host.
 */
#include "app/sidebar/sections/SidebarVaultSections.h"

#include "analytics/AnalyticsStore.h"
#include "model/vault/AIProvider.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "platform/ui/theme/Theme.h"
#include "sites/domains/Domains.h"

using namespace Qt::StringLiterals;

namespace
{
// Colour string handed to ThemeColor::fixed for every analytics property row; the stream host rows
// beneath use Theme::sky instead.
const QString couleurPropriete = u"7c5cff"_s;

// A kind's entry that opens onto one row per type, domain or provider.
SidebarNode groupeDeGenre(CredentialKind kind, Language language, SidebarFlag flag, QList<SidebarNode> lignes)
{
    SidebarNode node = SidebarNode::leaf(sidebarsections::etiquette(kind, language));
    // The flag ties the group to its open state, but the caller builds the rows before this call,
    // so a closed Google, database or AI group still carries its rows.
    node.flag = flag;
    node.children = std::move(lignes);
    return node;
}

// Rows of a domain-based kind: an empty list while `flag` is closed, so Domains::list is not even
// called then; otherwise one leaf per domain, whose item is tag(domaine), whose title is the
// domain, and which takes the kind's tint. Two domains from source.sites give two rows in the
// order Domains::list returns them.
QList<SidebarNode> lignesDomaines(const SidebarSource& source,
                                  CredentialKind kind,
                                  SidebarFlag flag,
                                  const QString& symbol,
                                  SidebarItem (*tag)(QString))
{
    if (!source.montre(flag)) {
        return {};
    }
    const QStringList domaines = Domains::list(source.sites);
    QList<SidebarNode> lignes;
    // Reserving the domain count keeps the appends from reallocating.
    lignes.reserve(domaines.size());
    for (const QString& domaine : domaines) {
        lignes.append(SidebarNode::leaf(sidebarRow(tag(domaine), domaine, symbol, credentialKind::tint(kind))));
    }
    return lignes;
}
} // namespace

namespace sidebarsections
{
QList<SidebarNode> sectionCoffre(const SidebarSource& source, AppSection section)
{
    const Language lang = source.language;
    SidebarNode coffre =
        SidebarNode::leaf(sidebarRow(SidebarItem::section(section), appsection::title(section, lang), u"key.fill"_s));
    // The flag is set before the check, so even the closed row reports which flag opens it.
    coffre.flag = SidebarFlag::coffreOuvert;
    // Closed: the bare row goes back with no children, and no kind, domain or type list is built.
    if (!source.montre(SidebarFlag::coffreOuvert)) {
        return {coffre};
    }

    // Children follow the order of allCases, and the switch has no default, so a kind with no case
    // here adds no node at all.
    for (CredentialKind kind : credentialKind::allCases) {
        switch (kind) {
        case CredentialKind::siteAccess:
            coffre.children.append(groupeDeGenre(
                kind,
                lang,
                SidebarFlag::accesOuvert,
                lignesDomaines(source, kind, SidebarFlag::accesOuvert, u"globe"_s, SidebarItem::siteAccessDomain)));
            break;
        // The Google type rows are built whether googleOuvert is open or not; only the group node
        // carries the flag.
        case CredentialKind::google: {
            QList<SidebarNode> lignes;
            for (GoogleKeyType type : googleKeyType::allCases) {
                lignes.append(SidebarNode::leaf(sidebarRow(SidebarItem::googleType(type),
                                                           googleKeyType::label(type).in(lang),
                                                           googleKeyType::symbol(type),
                                                           credentialKind::tint(kind))));
            }
            coffre.children.append(groupeDeGenre(kind, lang, SidebarFlag::googleOuvert, lignes));
            break;
        }
        case CredentialKind::database: {
            QList<SidebarNode> lignes;
            for (DBEntryType type : dbEntryType::allCases) {
                lignes.append(SidebarNode::leaf(sidebarRow(SidebarItem::dbType(type),
                                                           dbEntryType::label(type).in(lang),
                                                           dbEntryType::symbol(type),
                                                           credentialKind::tint(kind))));
            }
            coffre.children.append(groupeDeGenre(kind, lang, SidebarFlag::basesOuvert, lignes));
            break;
        }
        case CredentialKind::ai: {
            QList<SidebarNode> lignes;
            for (AIProvider provider : aiProvider::allCases) {
                lignes.append(SidebarNode::leaf(sidebarRow(SidebarItem::aiProvider(provider),
                                                           aiProvider::label(provider).in(lang),
                                                           aiProvider::symbol(provider),
                                                           credentialKind::tint(kind))));
            }
            coffre.children.append(groupeDeGenre(kind, lang, SidebarFlag::iaOuvert, lignes));
            break;
        }
        case CredentialKind::social:
            coffre.children.append(groupeDeGenre(kind,
                                                 lang,
                                                 SidebarFlag::socialOuvert,
                                                 lignesDomaines(source,
                                                                kind,
                                                                SidebarFlag::socialOuvert,
                                                                u"bubble.left.fill"_s,
                                                                SidebarItem::socialDomaine)));
            break;
        case CredentialKind::maquette:
            // The mock-ups have a section of their own.
            break;
        case CredentialKind::email:
        case CredentialKind::affiliation:
        case CredentialKind::other:
            // E-mail, affiliation and other kinds show as a plain label leaf, with no flag and no
            // children.
            coffre.children.append(SidebarNode::leaf(etiquette(kind, lang)));
            break;
        }
    }
    return {coffre};
}

QList<SidebarNode> sectionAnalyse(const SidebarSource& source, AppSection section)
{
    SidebarNode analyse = SidebarNode::leaf(
        sidebarRow(SidebarItem::section(section), appsection::title(section, source.language), u"chart.bar.xaxis"_s));
    // Without an analytics store, or with one holding no property, the row stays a plain leaf with
    // no flag, so there is nothing to open.
    if (!source.analytics || source.analytics->properties().isEmpty()) {
        return {analyse};
    }
    analyse.flag = SidebarFlag::analyseOuvert;
    // Held by reference: streams() is read once, outside the loop over properties.
    const QMap<QString, QList<GAStream>>& streams = source.analytics->streams();
    for (const GAPropertySummary& propriete : source.analytics->properties()) {
        SidebarNode node = SidebarNode::leaf(sidebarRow(SidebarItem::gaProperty(propriete.property),
                                                        propriete.displayName,
                                                        u"chart.bar.fill"_s,
                                                        ThemeColor::fixed(couleurPropriete)));
        // value() yields an empty list for a property that has no entry in the map, and such a
        // property stays a childless leaf.
        const QList<GAStream> flux = streams.value(propriete.property);
        // A single stream adds nothing that the property row does not already show. Two or more
        // give the node an ownKey of "analyse:" followed by the property id (property "p1" gives
        // "analyse:p1") and one host row per stream, in stream order.
        if (flux.size() >= 2) {
            node.ownKey = u"analyse:"_s + propriete.property;
            for (const GAStream& stream : flux) {
                node.children.append(SidebarNode::leaf(sidebarRow(SidebarItem::gaHost(propriete.property, stream.host),
                                                                  stream.host,
                                                                  u"globe"_s,
                                                                  Theme::sky())));
            }
        }
        analyse.children.append(node);
    }
    return {analyse};
}
} // namespace sidebarsections
