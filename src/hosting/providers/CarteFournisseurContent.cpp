/*
 * Turns a Fournisseur and the card's folding state into the plain values the account card draws.
 * The link, the badge and the date row are derived here rather than in the widget.
 */
#include "hosting/providers/CarteFournisseurContent.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/text/web/Url.h"

CarteFournisseurContent
carteFournisseurContent(const Fournisseur& fournisseur, const QString& sousTitre, bool deplie, const QDateTime& now)
{
    CarteFournisseurContent content;
    content.nom = fournisseur.nom;
    content.symbole = fournisseur.symbole();
    content.teinte = fournisseur.teinte();
    const std::optional<Url> url = Url::parse(fournisseur.url);
    if (url && url->scheme()) {
        QString lien = fournisseur.url;
        lien.remove(QStringLiteral("https://"));
        lien.remove(QStringLiteral("http://"));
        content.lien = lien;
        content.adresse = fournisseur.url;
    }
    content.sousTitre = sousTitre;
    // Hidden while unfolded, since the notes field is then visible.
    content.marqueNotes = !deplie && !fournisseur.notes.isEmpty();
    content.marqueAuto = fournisseur.renouvelleAuto;
    content.pastille = pastilleEcheance(fournisseur.dateFin, fournisseur.joursRestants(now));
    content.symbolePliage = deplie ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    content.dateAffichee = editionEcheance::dateAffichee(fournisseur.dateFin, now);
    // Lets the date row tell a missing end date apart from the fallback value in dateAffichee.
    content.dateAbsente = !fournisseur.dateFin;
    return content;
}
