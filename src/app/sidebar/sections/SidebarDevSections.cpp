/*
 * Builds the development section: one group under devOuvert listing the development domains, split
 * by the host provider each domain resolves to. domainesChantiers fixes the domain order.
 * groupesChantiers splits that list among hosting providers in the providers' order and puts the
 * unhosted remainder last. chantiersParDomaine turns each group into an optional heading followed
 * by one progress row per domain from ligneChantier. Domain names are compared with text::equal
 * throughout, not with ==.
 */
#include "app/sidebar/sections/SidebarDevSections.h"

#include "dev/DevDomaine.h"
#include "dev/DevHebergement.h"
#include "dev/DevSite.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
// A site whose etatRaw equals this value counts as finished in the progress numbers.
constexpr qint64 etatTermine = 2;
// The indent of domain rows under a provider heading. Rows in the unhosted group stay flush.
constexpr qreal indentHeberge = 10;

bool contient(const QStringList& list, const QString& text)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const QString& item) { return text::equal(item, text); });
}

// The name of the provider hosting `domaine`, by the rule of the development pages: the host declared on its
// development domain, else the effective host of the managed domain of the same name (any case).
QString nomHebergeur(const SidebarSource& source, const QString& domaine)
{
    // This stays empty when no development domain has this name, and the first match wins when
    // several do.
    QString declare;
    for (const DevDomaine* fiche : source.fichesDomaines) {
        if (text::equal(fiche->nom, domaine)) {
            declare = fiche->hebergeurNom;
            break;
        }
    }
    return DevHebergement::nom(domaine, declare, source.domainesGeres, source.fournisseurs);
}
} // namespace

namespace sidebarsections
{
QStringList domainesChantiers(const SidebarSource& source)
{
    // The copy leaves the source in its own order. stable_sort keeps equal ordre values in their
    // input order.
    QList<const DevDomaine*> fiches(source.fichesDomaines.cbegin(), source.fichesDomaines.cend());
    std::stable_sort(fiches.begin(), fiches.end(), [](const DevDomaine* a, const DevDomaine* b) {
        return a->ordre < b->ordre;
    });
    QStringList declares;
    for (const DevDomaine* fiche : fiches) {
        declares.append(fiche->nom);
    }
    QStringList autres;
    for (const DevSite* site : source.chantiers) {
        // Domains named only by sites are added once each, skipping declared domains and repeats.
        if (!contient(declares, site->domaine) && !contient(autres, site->domaine)) {
            autres.append(site->domaine);
        }
    }
    // Undeclared domains are sorted among themselves, and they always follow the declared ones.
    std::stable_sort(autres.begin(), autres.end(), text::lessThan);
    return declares + autres;
}

QList<GroupeChantiers> groupesChantiers(const SidebarSource& source)
{
    // restants shrinks as providers claim domains, so a domain lands under the first hosting
    // provider whose name matches and never in two groups.
    QStringList restants = domainesChantiers(source);
    QList<GroupeChantiers> groupes;
    for (Fournisseur* fournisseur : source.fournisseurs) {
        // Providers that are not hosts never get a group.
        if (!fournisseur->estHebergeur()) {
            continue;
        }
        QStringList siens;
        for (const QString& domaine : std::as_const(restants)) {
            if (text::equal(nomHebergeur(source, domaine), fournisseur->nom)) {
                siens.append(domaine);
            }
        }
        // A host with no domains is skipped, which keeps every group non-empty.
        if (siens.isEmpty()) {
            continue;
        }
        restants.removeIf([&](const QString& domaine) { return contient(siens, domaine); });
        groupes.append({fournisseur, siens});
    }
    if (!restants.isEmpty()) {
        // Whatever no host claimed goes into one last group with a null hebergeur.
        groupes.append({nullptr, restants});
    }
    return groupes;
}

SidebarNode ligneChantier(const SidebarSource& source, const QString& domaine)
{
    qint64 total = 0;
    qint64 termines = 0;
    for (const DevSite* site : source.chantiers) {
        if (text::equal(site->domaine, domaine)) {
            ++total;
            termines += site->etatRaw == etatTermine ? 1 : 0;
        }
    }
    // Finished needs at least one site and all of them finished, so a declared domain with no
    // sites shows 0/0 and is not finished. Example: 3 sites with 2 finished show 2/3 in secondary
    // text; 3 of 3 show 3/3 in ok, with an ok-tinted globe.
    const bool fini = total >= 1 && termines == total;
    SidebarNode node;
    node.row = sidebarRow(SidebarItem::devDomaine(domaine), domaine, u"globe"_s, fini ? Theme::ok() : Theme::sky());
    node.row.trailing = {SidebarTrailing::Style::counter,
                         QString::number(termines) + u'/' + QString::number(total),
                         fini ? Theme::ok() : Theme::secondaryText()};
    return node;
}

QList<SidebarNode> chantiersParDomaine(const SidebarSource& source)
{
    const Language lang = source.language;
    SidebarNode groupe;
    groupe.row = sidebarRow(SidebarItem::developpement(),
                            pick(lang, u"Développement"_s, u"Development"_s, u"Desarrollo"_s, u"Entwicklung"_s),
                            u"hammer.fill"_s,
                            Theme::amber());
    groupe.flag = SidebarFlag::devOuvert;

    const QList<GroupeChantiers> groupes = groupesChantiers(source);
    for (const GroupeChantiers& g : groupes) {
        // Provider headings select the development page and are marked as headings. The domain
        // rows that follow are indented under them.
        if (g.hebergeur) {
            SidebarRow entete = sidebarRow(SidebarItem::developpement(),
                                           g.hebergeur->nom,
                                           g.hebergeur->symbole(),
                                           g.hebergeur->teinte());
            entete.heading = true;
            groupe.children.append({entete, {}, std::nullopt, {}});
        } else if (groupes.size() > 1) {
            SidebarRow entete =
                sidebarRow(SidebarItem::developpement(),
                           pick(lang, u"Sans hébergeur"_s, u"No host"_s, u"Sin alojamiento"_s, u"Ohne Hoster"_s),
                           QString());
            entete.heading = true;
            groupe.children.append({entete, {}, std::nullopt, {}});
        }
        for (const QString& domaine : g.domaines) {
            SidebarNode ligne = ligneChantier(source, domaine);
            ligne.row.indent = g.hebergeur ? indentHeberge : 0;
            groupe.children.append(ligne);
        }
    }
    return {groupe};
}
} // namespace sidebarsections
