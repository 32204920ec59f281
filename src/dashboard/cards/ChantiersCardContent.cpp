/*
 * Computes the development sites card without any widgets. It first tallies the sites under their
 * domain's name, counting a site as done when its raw state is 2. It then emits one row per
 * domain, in the domains' own order, each with a gauge width, a colour, a done/total text and a
 * sidebar target.
 */
#include "dashboard/cards/ChantiersCardContent.h"

#include "dashboard/DashboardContent.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"

#include <QHash>

#include <utility>

namespace
{
constexpr qint64 chantierTermine = 2;
} // namespace

std::optional<ChantiersCardContent> tableau::chantiersCard(const DashboardSources& sources)
{
    // With no domain there is no card, even when sites exist. Sites whose domain name matches no
    // domain are tallied but never shown.
    if (sources.devDomaines.isEmpty()) {
        return std::nullopt;
    }
    // Sites count under the domain whose name they hold exactly; any other spelling counts nowhere.
    QHash<QString, std::pair<qint64, qint64>> compte; // name to (done, total)
    for (const DevSite* site : sources.chantiers) {
        auto& [faits, total] = compte[site->domaine];
        ++total;
        // The comparison yields a bool, which adds 0 or 1.
        faits += site->etatRaw == chantierTermine;
    }
    const Language lang = sources.language;
    ChantiersCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Développement"),
                      QStringLiteral("Development"),
                      QStringLiteral("Desarrollo"),
                      QStringLiteral("Entwicklung"));
    for (const DevDomaine* domaine : sources.devDomaines) {
        const auto [faits, total] = compte.value(domaine->nom, {0, 0});
        ChantierRow row;
        row.nom = domaine->nom;
        row.faits = faits;
        row.total = total;
        // Example: 3 done of 5 gives 70 × 3 / 5 = 42. A domain without sites gets an empty gauge
        // instead of a division by zero.
        row.largeur = total > 0 ? ChantierRow::largeurJauge * double(faits) / double(total) : 0;
        // The colour is ok only when there is at least one site and all of them are done. A domain
        // with no sites ("0/0") stays amber.
        row.couleur = total > 0 && faits == total ? Theme::ok() : Theme::amber();
        row.texte = QString::number(faits) + QLatin1Char('/') + QString::number(total);
        row.cible = SidebarItem::devDomaine(domaine->nom);
        card.lignes.append(row);
    }
    return card;
}
