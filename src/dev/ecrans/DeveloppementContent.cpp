/*
 * Computes the development page's data: domain records grouped by host provider, the sites of one
 * domain, the progress gauge's figures, and the page's texts in four languages. groupes sorts the
 * domains once and lets each host provider take its matches in turn, so a domain lands in the
 * first matching group only. jauge counts states from the raw stored value rather than a decoded
 * state.
 */
#include "dev/ecrans/DeveloppementContent.h"

#include "dev/DevDomaine.h"
#include "dev/DevHebergement.h"
#include "dev/DevSite.h"
#include "dev/EtatChantier.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/text/Text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace developpement
{
QList<GroupeDomaines> groupes(const QList<DevDomaine*>& domaines,
                              const QList<Fournisseur*>& fournisseurs,
                              const QList<DomaineGere*>& domainesGeres)
{
    QList<DevDomaine*> restants = domaines;
    // stable_sort keeps equal ordre in input order, and every group's fiches inherit this order.
    std::stable_sort(restants.begin(), restants.end(), [](const DevDomaine* a, const DevDomaine* b) {
        return a->ordre < b->ordre;
    });
    QList<GroupeDomaines> resultat;
    for (Fournisseur* fournisseur : fournisseurs) {
        if (!fournisseur->estHebergeur()) {
            continue;
        }
        GroupeDomaines groupe{fournisseur, {}};
        QList<DevDomaine*> autres;
        for (DevDomaine* domaine : std::as_const(restants)) {
            // The comparison is exact, so a host name that differs only in letter case takes
            // nothing.
            if (text::equal(DevHebergement::nom(*domaine, domainesGeres, fournisseurs), fournisseur->nom)) {
                groupe.fiches.append(domaine);
            } else {
                autres.append(domaine);
            }
        }
        // Only a host that took some domains shrinks restants. The domains left keep the sorted
        // order for later hosts.
        if (!groupe.fiches.isEmpty()) {
            resultat.append(groupe);
            restants = autres;
        }
    }
    if (!restants.isEmpty()) {
        // Example: for domains a, b and c where only a is hosted by X, the result is X with a,
        // then a group without host holding b and c.
        resultat.append({nullptr, restants});
    }
    return resultat;
}

QList<DevSite*> sitesDuDomaine(const QList<DevSite*>& sites, const QString& nom)
{
    QList<DevSite*> siens;
    for (DevSite* site : sites) {
        // An exact match: a site filed under a name in a different case is not counted.
        if (text::equal(site->domaine, nom)) {
            siens.append(site);
        }
    }
    return siens;
}

JaugeContent jauge(const QList<DevSite*>& sites, Language language)
{
    JaugeContent content;
    content.total = sites.size();
    for (const DevSite* site : sites) {
        // Only the exact stored values count: a damaged state is neither done nor in progress.
        content.faits += site->etatRaw == qint64(EtatChantier::termine) ? 1 : 0;
        content.enCours += site->etatRaw == qint64(EtatChantier::enCours) ? 1 : 0;
    }
    // For example, 3 done out of 5 gives "3/5".
    content.compte = QString::number(content.faits) + u'/' + QString::number(content.total);
    if (content.enCours >= 1) {
        content.enCoursTexte = u"\u00B7 "_s + QString::number(content.enCours) + u' '
                               + etatChantier::titre(EtatChantier::enCours, language).toLower();
    }
    // The max guards against zero: no sites gives a fraction of 0, and 3 done out of 4 gives 0.75.
    content.fraction = qreal(content.faits) / qreal(std::max<qint64>(content.total, 1));
    return content;
}

QString titre(const std::optional<QString>& domaine, Language language)
{
    if (domaine) {
        return *domaine;
    }
    return pick(language, u"Développement"_s, u"Development"_s, u"Desarrollo"_s, u"Entwicklung"_s);
}

QString introduction(Language language)
{
    return pick(language,
                u"L'avancement des chantiers, domaine par domaine. Cliquez un domaine pour voir ses sites."_s,
                u"Progress of the work, domain by domain. Click a domain to see its sites."_s,
                u"El avance de los trabajos, dominio por dominio. Haz clic en un dominio para ver sus sitios."_s,
                u"Der Fortschritt der Arbeiten, Domain für Domain. Auf eine Domain klicken, um ihre Websites zu "
                u"sehen."_s);
}

QString sansHebergeur(Language language)
{
    return pick(language, u"Sans hébergeur"_s, u"No host"_s, u"Sin alojamiento"_s, u"Ohne Hoster"_s);
}
} // namespace developpement
