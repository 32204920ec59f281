#pragma once

#include "hosting/deadlines/Echeances.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QString>

class Fournisseur;

/// What the account card of the provider page shows.
struct CarteFournisseurContent
{
    QString nom;
    QString symbole;
    ThemeColor teinte = Theme::sky();
    QString lien;    // the address without "https://" and "http://"; empty: no link
    QString adresse; // what the link opens
    QString sousTitre;
    bool marqueNotes = false; // folded, with notes
    bool marqueAuto = false;
    PastilleEcheance pastille{QString(), Theme::amber()};
    QString symbolePliage; // "chevron.up" while unfolded
    QDateTime dateAffichee;
    bool dateAbsente = false;
};

CarteFournisseurContent
carteFournisseurContent(const Fournisseur& fournisseur, const QString& sousTitre, bool deplie, const QDateTime& now);
