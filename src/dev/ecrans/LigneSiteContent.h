#pragma once

#include "dev/AppareilSuivi.h"
#include "dev/EtatChantier.h"
#include "model/Language.h"
#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class DevSite;
class Fournisseur;

/// How a state of work is drawn: the overall-state button's symbol, and the colour that button, the device
/// buttons and the state capsule share.
struct LookEtat
{
    QString symbole;
    ThemeColor couleur = Theme::secondaryText();
};

/// One device button of a site's card.
struct AppareilLigne
{
    AppareilSuivi appareil = AppareilSuivi::telephone;
    QString symbole;
    ThemeColor couleur = Theme::secondaryText();
    QString aide; // "<device> — <state>": tooltip and accessible name
};

/// What the card of one development site shows, read from its record at each redraw.
struct LigneSiteContent
{
    QString nom; // from the record: shown as plain text
    SiteStatus enLigne = SiteStatus::unknown;
    QString libelleEnLigne;
    QString adresse;                    // the shown address; empty: no second line
    QString lien;                       // where the address leads; empty: it is plain text, not a link
    Fournisseur* fournisseur = nullptr; // the site's provider; null when no provider bears its name exactly
    EtatChantier etat = EtatChantier::aFaire;
    LookEtat look;                  // of `etat`
    QString titreEtat;              // the state's title: button tooltip and capsule text
    QList<AppareilLigne> appareils; // in display order
    bool marqueNotes = false;       // the folded card hints that notes exist
    QString majLe;                  // the last state change, in the system's locale
};

/// The card's actions on its record: each writes the record and calls the owner's save once.
struct LigneSiteActions
{
    DevSite& site;
    std::function<void()> enregistrer;

    /// To do → in progress → done → to do, through DevSite::setEtat (which stamps majLe).
    void cyclerEtat() const;
    /// The same cycle on one device, through DevSite::regler (which stamps majLe).
    void cyclerAppareil(AppareilSuivi appareil) const;
    /// The provider's name, or empty text for none; majLe stays.
    void choisirFournisseur(const QString& nom) const;
    /// The whole new text of the notes; majLe stays.
    void changerNotes(const QString& notes) const;
};

namespace ligneSite
{
LookEtat look(EtatChantier etat);
/// The state after `etat` in the cycle to do, in progress, done.
EtatChantier suivant(EtatChantier etat);
QString symboleAppareil(AppareilSuivi appareil);

/// The address without every "https://" then every "http://" (letter case counts), then without "/" at
/// either end.
QString adresseAffichee(const QString& url);
/// The first provider whose name equals `nom` exactly; null for none.
Fournisseur* fournisseur(const QString& nom, const QList<Fournisseur*>& fournisseurs);
QString libelleEnLigne(SiteStatus enLigne, Language language);
/// The date with the medium date style and the short time style of the system's locale.
QString dateSysteme(const QDateTime& date);

LigneSiteContent content(const DevSite& site,
                         SiteStatus enLigne,
                         const QList<Fournisseur*>& fournisseurs,
                         bool deplie,
                         Language language);

QString marqueNotes(Language language);
QString fournisseurLabel(Language language);
QString notesTitre(Language language);
QString notesInvite(Language language);
QString supprimer(Language language);
/// The provider picker's entry for none, the same in every language.
QString aucunFournisseur();
} // namespace ligneSite
