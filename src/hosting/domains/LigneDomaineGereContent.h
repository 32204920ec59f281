#pragma once

#include "hosting/deadlines/Echeances.h"
#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DomaineGere;
class Fournisseur;

/// What the row of one managed domain shows.
struct LigneDomaineGereContent
{
    QString nom;
    bool marqueNotes = false; // folded, with notes
    bool marqueAuto = false;
    PastilleEcheance pastille{QString(), Theme::amber()};
    bool peutMonter = false;
    bool peutDescendre = false;
    QString symbolePliage;  // "chevron.up" while unfolded
    QDateTime dateAffichee; // the end date, or a year from now while there is none
    bool dateAbsente = false;
    bool choixHebergeur = false; // at least two hosts
    QStringList hebergeurs;      // the picker's choices: "—" then each host's name
    int hebergeurChoisi = -1;    // the choice carrying hebergeurNom; -1 when none does
};

LigneDomaineGereContent ligneDomaineGereContent(const DomaineGere& domaine,
                                                const QList<Fournisseur*>& hebergeurs,
                                                bool peutMonter,
                                                bool peutDescendre,
                                                bool deplie,
                                                const QDateTime& now);

namespace ligneDomaineGere
{
/// The value the host picker's choice `index` carries: the empty text for "—", else that host's name.
QString hebergeurPour(const QList<Fournisseur*>& hebergeurs, int index);
QString monter(Language language);
QString descendre(Language language);
} // namespace ligneDomaineGere
