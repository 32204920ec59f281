#pragma once

#include "navigation/SidebarItem.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DomaineGere;
class Fournisseur;
class PendingNotices;
class Site;

namespace store
{
class ModelContext;
}

// The deadlines of the owner's domains, provider accounts and site certificates, and the calendar reminders
// that keep the renewals in mind: one pending notice per deadline and reminder offset, "echeance." followed
// by the item's id and ".j" with the offset.
namespace Echeances
{
/// One dated deadline, as the dashboard lists it.
struct Item
{
    QString id;  // "domaine.", "fournisseur." or "cert." followed by the name or host
    QString nom; // shown on the row
    QString symbole;
    ThemeColor teinte;
    QDateTime date;
    qint64 jours = 0;   // whole calendar days from today, negative when past
    bool auto_ = false; // renews automatically
    SidebarItem cible;  // where a click leads
    bool estCertificat = false;
};

/// Where re-planning keeps its reminders and what time it is. The app installs its calendar at start-up;
/// tests install a recording one and a fixed time. Without a calendar, re-planning does nothing.
struct Environnement
{
    PendingNotices* calendrier = nullptr;
    std::function<QDateTime()> now; // the system's time when empty
};
void installer(Environnement environnement);

/// The deadlines of the domains then the providers that have an end date, past ones included, sorted by
/// date (ties keep that order).
QList<Item> aVenir(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs);
QList<Item> aVenir(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs, const QDateTime& now);

/// The certificates of monitored sites that expire within AppSettings::seuilCertificatJours days (at least
/// one), measured ones only, sorted by date (ties in the sites' order); with `premiers` not negative, only
/// that many of the earliest.
QList<Item> certificats(const QList<Site*>& sites);
QList<Item> certificats(const QList<Site*>& sites, const QDateTime& now, qsizetype premiers = -1);

/// Replaces the pending "echeance." reminders by those of these records, or removes them when deadline
/// notices are off. Returns at once: the settings are read now, the list changes once the permission is
/// known. Re-plannings run one after another, each as one change of the list, so the last one called
/// decides what is pending. Main thread.
void replanifier(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs);
/// replanifier() with every domain and provider of `context`.
void replanifier(store::ModelContext& context);
} // namespace Echeances

/// The short badge beside an end date: its text in the UI language and its colour.
struct PastilleEcheance
{
    QString texte;
    ThemeColor couleur;

    bool operator==(const PastilleEcheance&) const = default;
};
/// From a record's end date and its days left (see Fournisseur::joursRestants); "no date" when either is
/// missing.
PastilleEcheance pastilleEcheance(const std::optional<QDateTime>& date, const std::optional<qint64>& jours);
