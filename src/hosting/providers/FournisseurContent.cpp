/*
 * Assembles what a provider page shows and carries out its domain and provider actions.
 * fournisseurContent finds the provider by exact name. For hosts, it adds the domains whose
 * effective host is that name, the next-deadline line, the host picker list and the empty state.
 * The pageFournisseur functions share the same sorted list (tries), so the rows and the moves
 * agree on one order. Each action saves once through VRN_ENREGISTRER; deletions also re-plan
 * reminders.
 */
#include "hosting/providers/FournisseurContent.h"

#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "sites/domains/Domains.h"

#include <algorithm>

namespace
{
// Each pick call gives four translations in the order French, English, Spanish, German.
QString fournisseurInfoHebergeur(Language language)
{
    return pick(language,
                QStringLiteral("Le compte chez l'hébergeur : son échéance, la sauvegarde globale, et les domaines "
                               "avec leur date de fin."),
                QStringLiteral("The hosting account: its renewal date, the full backup, and the domains with their "
                               "end dates."),
                QStringLiteral("La cuenta del alojamiento: su vencimiento, la copia completa y los dominios con su "
                               "fecha de fin."),
                QStringLiteral("Das Hosting-Konto: seine Fälligkeit, die Komplettsicherung und die Domains mit ihren "
                               "Enddaten."));
}

QString fournisseurInfoCompte(Language language)
{
    return pick(language,
                QStringLiteral("Le compte chez ce fournisseur : échéance et notes."),
                QStringLiteral("The account with this provider: renewal date and notes."),
                QStringLiteral("La cuenta con este proveedor: vencimiento y notas."),
                QStringLiteral("Das Konto bei diesem Anbieter: Fälligkeit und Notizen."));
}
} // namespace

FournisseurContent fournisseurContent(const QList<Fournisseur*>& fournisseurs,
                                      const QList<DomaineGere*>& domaines,
                                      const QList<Site*>& sites,
                                      const QString& nom,
                                      Language language,
                                      const QDateTime& now)
{
    FournisseurContent content;
    content.fiche = pageFournisseur::fiche(fournisseurs, nom);
    // The not-found state shows a generic symbol and the account text; every other field keeps its
    // default.
    if (!content.fiche) {
        content.symbole = QStringLiteral("building.2.fill");
        content.info = fournisseurInfoCompte(language);
        return content;
    }
    const Fournisseur& fiche = *content.fiche;
    content.symbole = fiche.symbole();
    content.teinte = fiche.teinte();
    content.estHebergeur = fiche.estHebergeur();
    content.aCpanel = fiche.aCpanel();
    content.info = content.estHebergeur ? fournisseurInfoHebergeur(language) : fournisseurInfoCompte(language);
    // Hosts start folded; other providers start unfolded.
    content.deplieDepart = !content.estHebergeur;
    // Non-hosts get no domains, subtitle or host list.
    if (!content.estHebergeur) {
        return content;
    }
    const QList<DomaineGere*> tries = pageFournisseur::tries(domaines, fournisseurs, nom);
    content.sousTitre = pageFournisseur::prochaineEcheance(tries, language, now);
    content.hebergeurs = pageFournisseur::hebergeurs(fournisseurs);
    // Flags for three domains are (no up, down), (up, down), (up, no down). A single domain gets
    // neither move.
    for (qsizetype rang = 0; rang < tries.size(); ++rang) {
        content.lignes.append({tries[rang], rang >= 1, rang < tries.size() - 1});
    }
    content.etatVide = tries.isEmpty();
    // The take-over offer appears only when the host has no domains and the sites yield at least
    // one apex domain.
    content.reprise = content.etatVide && !Domains::list(sites).isEmpty();
    return content;
}

namespace pageFournisseur
{
Fournisseur* fiche(const QList<Fournisseur*>& fournisseurs, const QString& nom)
{
    for (Fournisseur* fournisseur : fournisseurs) {
        // Exact comparison, so "OVH" and "ovh" are different providers.
        if (fournisseur->nom == nom) {
            return fournisseur;
        }
    }
    return nullptr;
}

QList<DomaineGere*>
tries(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs, const QString& nom)
{
    QList<DomaineGere*> liste;
    for (DomaineGere* domaine : domaines) {
        // The effective host is resolved against the full provider list, so it can differ from a
        // domain's stored host name.
        if (domaine->hebergeurEffectif(fournisseurs) == nom) {
            liste.append(domaine);
        }
    }
    // Ties on ordre fall back to text order by name; equal names keep their input order.
    std::stable_sort(liste.begin(), liste.end(), [](const DomaineGere* a, const DomaineGere* b) {
        if (a->ordre != b->ordre) {
            return a->ordre < b->ordre;
        }
        return text::lessThan(a->nom, b->nom);
    });
    return liste;
}

QList<Fournisseur*> hebergeurs(const QList<Fournisseur*>& fournisseurs)
{
    QList<Fournisseur*> liste;
    for (Fournisseur* fournisseur : fournisseurs) {
        if (fournisseur->estHebergeur()) {
            liste.append(fournisseur);
        }
    }
    std::stable_sort(liste.begin(), liste.end(), [](const Fournisseur* a, const Fournisseur* b) {
        return a->ordre < b->ordre;
    });
    return liste;
}

QString prochaineEcheance(const QList<DomaineGere*>& tries, Language language, const QDateTime& now)
{
    const DomaineGere* premier = nullptr;
    for (const DomaineGere* domaine : tries) {
        // The strict comparison keeps the earlier domain in display order when two dates are
        // equal. Undated domains are skipped.
        if (domaine->dateFin && (!premier || *domaine->dateFin < *premier->dateFin)) {
            premier = domaine;
        }
    }
    const std::optional<qint64> jours = premier ? premier->joursRestants(now) : std::nullopt;
    // Empty when no domain is dated or when joursRestants gives no count.
    if (!jours) {
        return QString();
    }
    return pick(language,
                QStringLiteral("Prochaine échéance"),
                QStringLiteral("Next renewal"),
                QStringLiteral("Próximo vencimiento"),
                QStringLiteral("Nächste Fälligkeit"))
           + QStringLiteral(" : ") + premier->nom + QStringLiteral(" · ")
           + pick(language,
                  QStringLiteral("%1 j restants"),
                  QStringLiteral("%1 d left"),
                  QStringLiteral("quedan %1 d"),
                  QStringLiteral("noch %1 T"))
                 .arg(*jours);
}

bool deplacer(store::ModelContext& context, const QString& nom, DomaineGere& domaine, int pas)
{
    // Refetches and re-sorts, so the move uses the same order the page shows. Matching is by
    // pointer identity.
    QList<DomaineGere*> liste = tries(context.fetch<DomaineGere>(), context.fetch<Fournisseur>(), nom);
    const qsizetype position = liste.indexOf(&domaine);
    if (position < 0) {
        return false;
    }
    const qsizetype cible = position + pas;
    if (cible < 0 || cible >= liste.size()) {
        return false;
    }
    // Renumbering every row also removes gaps and duplicates. For example, ordres 0, 3, 7 with the
    // last one moved by −1 become rows a, c, b numbered 0, 1, 2.
    liste.swapItemsAt(position, cible);
    for (qsizetype rang = 0; rang < liste.size(); ++rang) {
        liste[rang]->ordre = rang;
    }
    VRN_ENREGISTRER(context);
    // True once the order changed in memory; the save result is not consulted.
    return true;
}

void reprendreDomaines(store::ModelContext& context, const QString& nom)
{
    const QStringList apexes = Domains::list(context.fetch<Site>());
    for (qsizetype rang = 0; rang < apexes.size(); ++rang) {
        // Each apex gets its position in the list as ordre. All inserts are written by the single
        // save that follows.
        context.insert(std::make_unique<DomaineGere>(apexes[rang], std::nullopt, rang, nom));
    }
    VRN_ENREGISTRER(context);
}

void supprimerDomaine(store::ModelContext& context, DomaineGere& domaine)
{
    context.remove(domaine);
    VRN_ENREGISTRER(context);
    // Re-planning runs after the save attempt, whatever that attempt returned.
    Echeances::replanifier(context);
}

bool supprimerFournisseur(store::ModelContext& context, const QString& nom)
{
    Fournisseur* trouve = fiche(context.fetch<Fournisseur>(), nom);
    if (!trouve) {
        return false;
    }
    // The cPanel token goes when the deletion reaches the store, whichever save writes it.
    context.whenRemovalWritten(*trouve, [compte = trouve->compteJeton()] { Keychain::delete_(compte); });
    // The callback is registered before the removal, while the entry is still in the context. The
    // account name is captured as a string computed now, so the callback does not need the
    // provider object when it runs.
    context.remove(*trouve);
    const bool enregistre = VRN_ENREGISTRER(context);
    // Reminders are re-planned even when the save failed; the return value still reports the save.
    Echeances::replanifier(context);
    return enregistre;
}

// The remaining functions only return the page's texts in the chosen language.
QString supprimerCeFournisseur(Language language)
{
    return pick(language,
                QStringLiteral("Supprimer ce fournisseur"),
                QStringLiteral("Delete this provider"),
                QStringLiteral("Eliminar este proveedor"),
                QStringLiteral("Diesen Anbieter löschen"));
}

QString messageSuppression(Language language)
{
    return pick(language,
                QStringLiteral("La fiche quitte la barre latérale ; les domaines et le coffre ne sont pas touchés."),
                QStringLiteral("The entry leaves the sidebar; domains and the vault are untouched."),
                QStringLiteral("La ficha sale de la barra lateral; los dominios y la caja fuerte no se tocan."),
                QStringLiteral("Der Eintrag verschwindet aus der Seitenleiste; Domains und Tresor bleiben unberührt."));
}

QString ajouterUnDomaine(Language language)
{
    return pick(language,
                QStringLiteral("Ajouter un domaine"),
                QStringLiteral("Add a domain"),
                QStringLiteral("Añadir un dominio"),
                QStringLiteral("Domain hinzufügen"));
}

QString texteEtatVide(Language language)
{
    return pick(language,
                QStringLiteral("Aucun domaine suivi pour l'instant. Ajoutez-les depuis la barre d'outils, ou "
                               "reprenez ceux des sites."),
                QStringLiteral("No domain tracked yet. Add them from the toolbar, or take over the sites' domains."),
                QStringLiteral("Aún no se sigue ningún dominio. Añádelos desde la barra de herramientas o usa los "
                               "de los sitios."),
                QStringLiteral("Noch keine Domain erfasst. Über die Symbolleiste hinzufügen oder die Domains der "
                               "Websites übernehmen."));
}

QString texteReprise(Language language)
{
    return pick(language,
                QStringLiteral("Reprendre les domaines des sites suivis"),
                QStringLiteral("Use the domains of the monitored sites"),
                QStringLiteral("Usar los dominios de los sitios supervisados"),
                QStringLiteral("Domains der überwachten Websites übernehmen"));
}
} // namespace pageFournisseur
