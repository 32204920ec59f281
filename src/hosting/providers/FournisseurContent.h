#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QList>
#include <QString>

class DomaineGere;
class Fournisseur;
class Site;

namespace store
{
class ModelContext;
}

/// One managed-domain row of the provider page and the moves it offers.
struct LigneDomaine
{
    DomaineGere* domaine = nullptr;
    bool peutMonter = false;    // not on the first row
    bool peutDescendre = false; // not on the last row
};

/// What the page of one provider shows.
struct FournisseurContent
{
    Fournisseur* fiche = nullptr; // null: no provider bears the page's name (the not-found state)
    QString symbole;
    ThemeColor teinte = Theme::sky();
    QString info;
    bool estHebergeur = false; // the domains section, the add-domain button and the next-deadline line
    bool aCpanel = false;      // the cPanel backup card
    QString sousTitre;         // the account card's line under the address
    bool deplieDepart = false; // the account card starts unfolded
    QList<LigneDomaine> lignes;
    QList<Fournisseur*> hebergeurs; // the host picker's providers
    bool etatVide = false;          // a host without domains
    bool reprise = false;           // the empty state offers to take over the sites' domains
};

FournisseurContent fournisseurContent(const QList<Fournisseur*>& fournisseurs,
                                      const QList<DomaineGere*>& domaines,
                                      const QList<Site*>& sites,
                                      const QString& nom,
                                      Language language,
                                      const QDateTime& now);

// The rules and actions of the provider page. Names compare exactly: letter case and spaces count.
namespace pageFournisseur
{
/// The first provider, in the order given, named exactly `nom`.
Fournisseur* fiche(const QList<Fournisseur*>& fournisseurs, const QString& nom);

/// The domains whose effective host (given `fournisseurs` in fetch order) is exactly `nom`, by `ordre` then by
/// name in plain text order; stable.
QList<DomaineGere*>
tries(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs, const QString& nom);

/// The web hosts by `ordre`, ties in the order given.
QList<Fournisseur*> hebergeurs(const QList<Fournisseur*>& fournisseurs);

/// "Prochaine échéance : x.fr · 12 j restants" for the earliest dated domain of `tries`, past or not (the
/// first in display order on equal dates); empty when no domain is dated.
QString prochaineEcheance(const QList<DomaineGere*>& tries, Language language, const QDateTime& now);

/// Moves `domaine` by `pas` places among the provider's domains, renumbers them 0…n−1 and saves once.
/// Nothing moves and nothing is saved past either end or for a domain not on the page. Never re-plans.
/// Whether it moved.
bool deplacer(store::ModelContext& context, const QString& nom, DomaineGere& domaine, int pas);

/// Adds one domain per apex domain of the sites, in order with `ordre` 0, 1, …, without end date and hosted
/// by `nom`, then saves once.
void reprendreDomaines(store::ModelContext& context, const QString& nom);

/// Deletes the domain, saves and re-plans the reminders.
void supprimerDomaine(store::ModelContext& context, DomaineGere& domaine);

/// Deletes the first provider named `nom` and re-plans the reminders; its cPanel token goes when the
/// deletion reaches the store, by this save or the next one that succeeds after a refusal, so the token
/// stays while the provider is in the file. Its domains keep their host name. Whether the deletion was
/// saved; false also when no provider bears that name.
bool supprimerFournisseur(store::ModelContext& context, const QString& nom);

QString supprimerCeFournisseur(Language language);
QString messageSuppression(Language language);
QString ajouterUnDomaine(Language language);
QString texteEtatVide(Language language);
QString texteReprise(Language language);
} // namespace pageFournisseur
