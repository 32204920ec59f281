/*
 * Holds the 19-row starter list and inserts it into a checklist without sites: a domain is created
 * the first time its name appears in table order, and each site takes the next position within its
 * domain. The single save at the end decides the result, while an early return, when any site
 * exists, leaves both domains and sites untouched.
 */
#include "dev/DevSeed.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "model/Enregistrer.h"
#include "platform/store/ModelContext.h"

#include <QHash>
#include <QString>

namespace DevSeed
{
// Addresses under the domains kept for examples (RFC 2606): none of them leads anywhere real.
const std::array<Ligne, 19> sites{{
    {u"example.com", u"Site vitrine", u"https://www.example.com", EtatChantier::termine},
    {u"example.com", u"Blog", u"https://blog.example.com", EtatChantier::enCours},
    {u"example.com", u"Boutique", u"https://boutique.example.com", EtatChantier::enCours},
    {u"example.com", u"Espace client", u"https://client.example.com", EtatChantier::enCours},
    {u"example.com", u"Documentation", u"https://docs.example.com", EtatChantier::enCours},
    {u"example.com", u"Forum", u"https://forum.example.com", EtatChantier::enCours},
    {u"example.com", u"Agenda", u"https://agenda.example.com", EtatChantier::enCours},
    {u"example.com", u"Portfolio", u"https://portfolio.example.com", EtatChantier::enCours},
    {u"example.com", u"Lettre d'information", u"https://lettre.example.com", EtatChantier::enCours},
    {u"example.com", u"Recrutement", u"https://emplois.example.com", EtatChantier::aFaire},
    {u"example.com", u"Statut des services", u"https://statut.example.com", EtatChantier::enCours},
    {u"example.org", u"Association", u"https://www.example.org", EtatChantier::enCours},
    {u"example.org", u"Adhésions", u"https://adhesions.example.org", EtatChantier::enCours},
    {u"example.org", u"Événements", u"https://evenements.example.org", EtatChantier::enCours},
    {u"example.org", u"Bénévoles", u"https://benevoles.example.org", EtatChantier::enCours},
    {u"example.org", u"Galerie", u"https://galerie.example.org", EtatChantier::enCours},
    {u"example.org", u"Dons", u"https://dons.example.org", EtatChantier::enCours},
    {u"example.org", u"Archives", u"https://archives.example.org", EtatChantier::aFaire},
    {u"example.net", u"Atelier", u"https://atelier.example.net", EtatChantier::enCours},
}};

bool amorcerQuandMeme(store::ModelContext& context)
{
    // The model is loaded whole: this fetch answers every site there is.
    if (!context.fetch<DevSite>().isEmpty()) {
        // True here means nothing needed inserting, not that a save happened; CanalChantiers
        // compares the site counts before and after to tell the cases apart.
        return true;
    }
    // Existing domains are not looked at: a checklist of domains without sites gets three more.
    qint64 ordreDomaine = 0;
    // Next position per domain name; a name's presence also marks its domain as already inserted
    // by this run.
    QHash<QString, qint64> parDomaine;
    for (const Ligne& ligne : sites) {
        const QString domaine = ligne.domaine.toString();
        if (!parDomaine.contains(domaine)) {
            // ordreDomaine rises only on a new name, so example.com, example.org and example.net
            // get 0, 1 and 2.
            context.insert(std::make_unique<DevDomaine>(domaine, QString(), ordreDomaine++));
        }
        // operator[] adds 0 on a name's first use, so the first site of a domain gets 0 and the
        // post-increment hands 1, 2 and so on to the following rows: "Blog" gets 1.
        qint64& ordre = parDomaine[domaine];
        // Each site is filed under the row's exact domain text, the same text as its domain
        // record's nom, with empty notes.
        context.insert(std::make_unique<DevSite>(ligne.nom.toString(),
                                                 ligne.url.toString(),
                                                 domaine,
                                                 ligne.etat,
                                                 QString(),
                                                 ordre++));
    }
    // One save covers every insert of this call.
    return VRN_ENREGISTRER(context);
}
} // namespace DevSeed
