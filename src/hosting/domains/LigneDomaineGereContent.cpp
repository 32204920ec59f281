/*
 * Computes everything the row of one managed domain shows, without touching any widget, from the
 * domain, the listed hosts, the move flags, the fold state and the time. It also maps a host
 * picker index back to a host name and gives the localized help for the move buttons.
 */
#include "hosting/domains/LigneDomaineGereContent.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"

LigneDomaineGereContent ligneDomaineGereContent(const DomaineGere& domaine,
                                                const QList<Fournisseur*>& hebergeurs,
                                                bool peutMonter,
                                                bool peutDescendre,
                                                bool deplie,
                                                const QDateTime& now)
{
    LigneDomaineGereContent content;
    content.nom = domaine.nom;
    content.marqueNotes = !deplie && !domaine.notes.isEmpty(); // spaces alone count: nothing is trimmed
    content.marqueAuto = domaine.renouvelleAuto;
    content.pastille = pastilleEcheance(domaine.dateFin, domaine.joursRestants(now));
    content.peutMonter = peutMonter;
    content.peutDescendre = peutDescendre;
    content.symbolePliage = deplie ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    content.dateAffichee = editionEcheance::dateAffichee(domaine.dateFin, now);
    content.dateAbsente = !domaine.dateFin;
    // The picker appears only with two hosts or more, but the list of choices below is built in
    // every case.
    content.choixHebergeur = hebergeurs.size() >= 2;
    content.hebergeurs.append(editionEcheance::aucunHebergeur());
    // An empty name selects "—" here, so the loop below cannot also pick a host.
    if (domaine.hebergeurNom.isEmpty()) {
        content.hebergeurChoisi = 0;
    }
    for (qsizetype index = 0; index < hebergeurs.size(); ++index) {
        content.hebergeurs.append(hebergeurs[index]->nom);
        // The first match wins: name B with hosts [A, B, B] gives 2. A name that matches no host
        // leaves -1.
        if (content.hebergeurChoisi < 0 && hebergeurs[index]->nom == domaine.hebergeurNom) {
            content.hebergeurChoisi = int(index) + 1;
        }
    }
    return content;
}

namespace ligneDomaineGere
{
QString hebergeurPour(const QList<Fournisseur*>& hebergeurs, int index)
{
    // Index 0 ("—") and any index out of range, such as -1, give empty text.
    if (index < 1 || index > hebergeurs.size()) {
        return QString();
    }
    return hebergeurs[index - 1]->nom;
}

QString monter(Language language)
{
    return pick(language,
                QStringLiteral("Monter"),
                QStringLiteral("Move up"),
                QStringLiteral("Subir"),
                QStringLiteral("Nach oben"));
}

QString descendre(Language language)
{
    return pick(language,
                QStringLiteral("Descendre"),
                QStringLiteral("Move down"),
                QStringLiteral("Bajar"),
                QStringLiteral("Nach unten"));
}
} // namespace ligneDomaineGere
