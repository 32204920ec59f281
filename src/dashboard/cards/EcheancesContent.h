#pragma once

#include "hosting/deadlines/Echeances.h"
#include "model/Language.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QDateTime>
#include <QList>
#include <QString>

class DomaineGere;
class Fournisseur;
class Site;

// What the deadlines card shows: the six nearest renewals and certificate expiries, computed without
// widgets.

struct EcheancesLigne
{
    QString id;
    QString nom;
    QString symbole;
    ThemeColor teinte;
    bool renouvellementAuto = false; // the circular arrows after the name (never on a certificate)
    PastilleEcheance badge;
    SidebarItem cible;

    bool operator==(const EcheancesLigne&) const = default;
};

struct EcheancesContent
{
    QString titre;
    QString infoAuto;             // the tooltip of the circular arrows
    QList<EcheancesLigne> lignes; // none: no card at all

    bool operator==(const EcheancesContent&) const = default;
};

/// The renewals of `domaines` and `fournisseurs`, then the certificates of `monitored`, sorted by date with
/// ties in that order, the first six.
EcheancesContent echeancesContent(const QList<DomaineGere*>& domaines,
                                  const QList<Fournisseur*>& fournisseurs,
                                  const QList<Site*>& monitored,
                                  const QDateTime& now,
                                  Language language);

/// The badge of a deadline on `date` with `jours` days left (negative once past).
PastilleEcheance echeancesBadge(qint64 jours, const QDateTime& date, Language language);
