#include "dashboard/cards/MisesAJourCardContent.h"

#include "dashboard/DashboardContent.h"
#include "model/sites/Site.h"
#include "platform/text/web/Url.h"

std::optional<MisesAJourCardContent> tableau::misesAJourCard(const DashboardSources& sources)
{
    if (sources.enAttente.isEmpty()) {
        return std::nullopt;
    }
    const Language lang = sources.language;
    MisesAJourCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Mises à jour"),
                      QStringLiteral("Updates"),
                      QStringLiteral("Actualizaciones"),
                      QStringLiteral("Updates"));
    card.infoOuvrir = pick(lang,
                           QStringLiteral("Ouvrir le site"),
                           QStringLiteral("Open site"),
                           QStringLiteral("Abrir el sitio"),
                           QStringLiteral("Website öffnen"));
    for (const MiseAJourEnAttente& update :
         sources.enAttente.first(std::min(sources.enAttente.size(), MisesAJourCardContent::maximum))) {
        const std::optional<Url> url = update.url();
        card.lignes.append({update.id(),
                            update.logiciel + QStringLiteral(" \u2014 ") + update.site->host(),
                            update.installee + QStringLiteral(" \u2192 ") + update.derniere,
                            update.site,
                            url ? url->absoluteString() : QString()});
    }
    return card;
}
