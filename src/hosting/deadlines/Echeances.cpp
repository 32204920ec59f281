/*
 * Builds the dated deadlines of domains, providers and monitored certificates, and keeps the
 * calendar's reminders in step with the domains and providers. replanifier snapshots the settings
 * and items into a PlanEcheances at call time and queues it in s_plans. lancerPlanSuivant takes
 * one plan at a time, asks Notifier for permission, and then appliquerPlan removes every pending
 * notice carrying the "echeance." prefix and adds the new ones in a single change. s_calendrier
 * and s_now, set by installer, are shared by every step. Without a calendar, a plan is dropped but
 * the queue still moves on.
 */
#include "hosting/deadlines/Echeances.h"

#include "hosting/deadlines/JoursRestants.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Language.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "platform/notify/PendingNotices.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace Echeances
{
namespace
{
// Marks the reminders this code owns: appliquerPlan removes only notices whose identifier starts
// with it, so other pending notices are left alone.
const QString echeancePrefixe = QStringLiteral("echeance.");

const LString echeanceTitre{QStringLiteral("Échéance : %1"),
                            QStringLiteral("Renewal: %1"),
                            QStringLiteral("Vencimiento: %1"),
                            QStringLiteral("Fälligkeit: %1")};
// Body for items that renew automatically; %1 is the item's end date, not the reminder's day.
const LString echeanceCorpsAuto{
    QStringLiteral("Renouvellement automatique prévu le %1 — vérifiez le moyen de paiement."),
    QStringLiteral("Automatic renewal on %1 — check the payment method."),
    QStringLiteral("Renovación automática el %1 — compruebe el medio de pago."),
    QStringLiteral("Automatische Verlängerung am %1 — Zahlungsmittel prüfen."),
};
// Body for items that do not renew automatically, with the same %1.
const LString echeanceCorps{
    QStringLiteral("Se termine le %1 — pensez au renouvellement."),
    QStringLiteral("Ends on %1 — remember to renew."),
    QStringLiteral("Termina el %1 — recuerde renovar."),
    QStringLiteral("Endet am %1 — an die Verlängerung denken."),
};

// What one re-planning captured on the main thread; the change of the list uses nothing else.
struct PlanEcheances
{
    // False means the plan only removes reminders and no permission is asked; the fields below
    // then keep their defaults, unused.
    bool actives = true;
    QList<Item> items;
    // Day offsets before the end date for items that do not renew automatically, one reminder per
    // offset; an empty list gives those items none.
    QList<qint64> relances;
    // The single offset used for auto-renewing items; replanifier keeps it at 0 or more, 0 being
    // the end day itself.
    qint64 relanceAuto = 0;
    int heure = 9;
    Language langue = Language::fr;
};

// QPointer turns null if the calendar object is destroyed, so appliquerPlan then changes nothing
// instead of using a dead object.
QPointer<PendingNotices> s_calendrier;
std::function<QDateTime()> s_now;
QList<PlanEcheances> s_plans; // waiting their turn, oldest first
// True from the moment a plan is taken until its permission answer ends in terminerPlan; it stops
// a second plan from starting in between.
bool s_planEnCours = false;

QDateTime echeancesNow()
{
    return s_now ? s_now() : QDateTime::currentDateTime();
}

void sortByDate(QList<Item>& items)
{
    // stable_sort keeps insertion order among equal dates, so in aVenir a domain stays ahead of a
    // provider with the same date.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.date < b.date; });
}

// One request per item and offset. For example, with an end on day D, offsets {30, 7} and heure 9,
// it gives reminders at 09:00 on D−30 and D−7, with identifiers ending ".j30" and ".j7".
QList<CalendarRequest> echeanceRequests(const PlanEcheances& plan, const QDateTime& now)
{
    QList<CalendarRequest> requests;
    for (const Item& item : plan.items) {
        // Auto-renewing items get only relanceAuto; the others get the whole relances list.
        const QList<qint64> offsets = item.auto_ ? QList<qint64>{plan.relanceAuto} : plan.relances;
        for (const qint64 offset : offsets) {
            // The offset is taken in local calendar days; a result outside the valid range is
            // skipped rather than scheduled.
            const QDateTime jour = item.date.toLocalTime().addDays(-offset);
            if (!jour.isValid()) {
                continue;
            }
            CalendarRequest request;
            request.year = jour.date().year();
            request.month = jour.date().month();
            request.day = jour.date().day();
            request.hour = plan.heure;
            // The reminder's own moment must be ahead: one whose hour has passed today would never be shown.
            const QDateTime moment = request.moment();
            if (!moment.isValid() || moment <= now) {
                continue;
            }
            // The offset is part of the identifier, so the reminders of one item at different
            // offsets do not replace each other.
            request.identifier = echeancePrefixe + item.id + QStringLiteral(".j") + QString::number(offset);
            request.title = echeanceTitre.in(plan.langue).arg(item.nom);
            const QString date = vrnDateSeule(item.date, plan.langue);
            request.body = (item.auto_ ? echeanceCorpsAuto : echeanceCorps).in(plan.langue).arg(date);
            requests.append(request);
        }
    }
    return requests;
}

void lancerPlanSuivant();

// Called from both the granted and the refused callbacks, so a refusal still frees the queue for
// the next plan.
void terminerPlan()
{
    s_planEnCours = false;
    lancerPlanSuivant();
}

// Removes every reminder and adds those of `plan`, in one change.
void appliquerPlan(const PlanEcheances& plan)
{
    // With no calendar installed, or one already destroyed, the plan changes nothing and is
    // dropped.
    PendingNotices* calendrier = s_calendrier.data();
    if (!calendrier) {
        return;
    }
    QStringList retraits;
    // Takes every reminder of ours, whichever plan added it, so deadlines that are gone lose their
    // reminders.
    for (const CalendarRequest& request : calendrier->pending()) {
        if (request.identifier.startsWith(echeancePrefixe)) {
            retraits.append(request.identifier);
        }
    }
    const QList<CalendarRequest> ajouts =
        plan.actives ? echeanceRequests(plan, echeancesNow()) : QList<CalendarRequest>();
    calendrier->change(retraits, ajouts);
}

// One plan at a time: the next one waits until the permission of the current one has been answered and
// its change is made, so an older plan can never land after a newer one.
void lancerPlanSuivant()
{
    if (s_planEnCours || s_plans.isEmpty()) {
        return;
    }
    s_planEnCours = true;
    // Plans leave the queue in the order replanifier added them.
    PlanEcheances plan = s_plans.takeFirst();
    if (!plan.actives) {
        appliquerPlan(plan); // switched off: no permission is asked
        terminerPlan();
        return;
    }
    // On refusal, only the queue moves on: the reminders already pending stay untouched. The plan
    // is captured by value, since it has already left the queue.
    Notifier::autorise(
        [plan] {
            appliquerPlan(plan);
            terminerPlan();
        },
        [] { terminerPlan(); });
}

// Expects a valid dateFin, which aVenir checks, so the dereference and value_or(0) never meet an
// empty date. Without a host of its own, the domain is linked to a fixed default provider name.
Item itemDomaine(const DomaineGere& domaine, const QList<Fournisseur*>& fournisseurs, const QDateTime& now)
{
    QString hote = domaine.hebergeurEffectif(fournisseurs);
    if (hote.isEmpty()) {
        hote = QStringLiteral("o2switch");
    }
    return Item{QStringLiteral("domaine.") + domaine.nom,
                domaine.nom,
                QStringLiteral("globe"),
                Theme::sky(),
                *domaine.dateFin,
                joursRestantsJusqua(domaine.dateFin, now).value_or(0),
                domaine.renouvelleAuto,
                SidebarItem::fournisseur(hote),
                false};
}

// The same for a provider account, whose sidebar target is the provider itself.
Item itemFournisseur(const Fournisseur& fournisseur, const QDateTime& now)
{
    return Item{QStringLiteral("fournisseur.") + fournisseur.nom,
                fournisseur.nom,
                fournisseur.symbole(),
                fournisseur.teinte(),
                *fournisseur.dateFin,
                joursRestantsJusqua(fournisseur.dateFin, now).value_or(0),
                fournisseur.renouvelleAuto,
                SidebarItem::fournisseur(fournisseur.nom),
                false};
}
} // namespace

// Replaces both the calendar and the clock; an empty `now` brings back the system time.
void installer(Environnement environnement)
{
    s_calendrier = environnement.calendrier;
    s_now = std::move(environnement.now);
}

QList<Item> aVenir(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs)
{
    return aVenir(domaines, fournisseurs, echeancesNow());
}

QList<Item> aVenir(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs, const QDateTime& now)
{
    QList<Item> items;
    for (const DomaineGere* domaine : domaines) {
        // Only records with a valid end date are listed, past ones included.
        if (domaine->dateFin && domaine->dateFin->isValid()) {
            items.append(itemDomaine(*domaine, fournisseurs, now));
        }
    }
    for (const Fournisseur* fournisseur : fournisseurs) {
        if (fournisseur->dateFin && fournisseur->dateFin->isValid()) {
            items.append(itemFournisseur(*fournisseur, now));
        }
    }
    sortByDate(items);
    return items;
}

QList<Item> certificats(const QList<Site*>& sites)
{
    return certificats(sites, echeancesNow());
}

QList<Item> certificats(const QList<Site*>& sites, const QDateTime& now, qsizetype premiers)
{
    // A setting of 0 or below still gives 1, so certificates due today or tomorrow are kept.
    const qint64 horizon = std::max<qint64>(1, AppSettings::shared().seuilCertificatJours());
    QList<const Site*> retenus;
    for (const Site* site : sites) {
        if (site->isMonitored && site->lastCertDays >= 0 && site->lastCertDays <= horizon) {
            retenus.append(site);
        }
    }
    // A certificate's date is its day count from today: ordering the sites by it orders the items by date, so
    // the earliest are known before any item (and its host's domain) is made.
    std::stable_sort(retenus.begin(), retenus.end(), [](const Site* a, const Site* b) {
        return a->lastCertDays < b->lastCertDays;
    });
    // Cut before any item is built: premiers 0 gives an empty list, and a negative value keeps
    // everything.
    if (premiers >= 0 && retenus.size() > premiers) {
        retenus.resize(premiers);
    }
    const QDate aujourdhui = now.toLocalTime().date();
    // The start of each day once: it reads the time zone, and hundreds of sites share the same few days.
    QHash<qint64, QDateTime> debuts;
    QList<Item> items;
    for (const Site* site : std::as_const(retenus)) {
        auto debut = debuts.constFind(site->lastCertDays);
        if (debut == debuts.cend()) {
            // Each date is the start of the local day lastCertDays after today; for example, 12
            // means midnight twelve days ahead.
            debut = debuts.insert(site->lastCertDays, aujourdhui.addDays(site->lastCertDays).startOfDay());
        }
        const QDateTime date = *debut;
        // A day whose start cannot be formed is left out.
        if (!date.isValid()) {
            continue;
        }
        const QString host = site->host();
        items.append(Item{QStringLiteral("cert.") + host,
                          QStringLiteral("TLS · ") + host,
                          QStringLiteral("lock.shield.fill"),
                          Theme::horizon(),
                          date,
                          site->lastCertDays,
                          false,
                          SidebarItem::domain(site->apexDomain()),
                          true});
    }
    sortByDate(items);
    return items;
}

void replanifier(const QList<DomaineGere*>& domaines, const QList<Fournisseur*>& fournisseurs)
{
    const AppSettings& settings = AppSettings::shared();
    PlanEcheances plan;
    plan.items = aVenir(domaines, fournisseurs); // certificates get no reminders
    // The settings are read here, so a later change of settings does not alter a plan that is
    // already queued.
    plan.actives = settings.notifEcheances();
    if (plan.actives) {
        plan.relances = AppSettings::lireRelances(settings.relancesJours());
        plan.relanceAuto = std::max<qint64>(0, settings.relanceAutoJours());
        // Keeps the hour to 0–23, so the reminder's hour is always a valid one.
        plan.heure = int(std::clamp<qint64>(settings.heureRappel(), 0, 23));
        plan.langue = settings.language();
    }
    s_plans.append(std::move(plan));
    // Starts this plan now, or leaves it queued behind the one that is running, which starts it
    // when it ends.
    lancerPlanSuivant();
}

void replanifier(store::ModelContext& context)
{
    replanifier(context.fetch<DomaineGere>(), context.fetch<Fournisseur>());
}
} // namespace Echeances

// Thresholds: below 0 is expired; 0 to 30 takes the down colour, 31 to 90 amber, above 90 ok. For
// example, 45 days gives the date, " · 45 d left" in English, in amber.
PastilleEcheance pastilleEcheance(const std::optional<QDateTime>& date, const std::optional<qint64>& jours)
{
    const Language langue = AppSettings::shared().language();
    // A missing date or a missing day count gives the amber "no date" badge, whatever the other
    // one holds.
    if (!date || !date->isValid() || !jours) {
        return {pick(langue,
                     QStringLiteral("Date non renseignée"),
                     QStringLiteral("No date set"),
                     QStringLiteral("Sin fecha"),
                     QStringLiteral("Kein Datum hinterlegt")),
                Theme::amber()};
    }
    const QString texteDate = vrnDateSeule(*date, langue);
    if (*jours < 0) {
        return {pick(langue,
                     QStringLiteral("Expiré"),
                     QStringLiteral("Expired"),
                     QStringLiteral("Caducado"),
                     QStringLiteral("Abgelaufen"))
                    + QStringLiteral(" — ") + texteDate,
                Theme::down()};
    }
    const QString restants = pick(langue,
                                  QStringLiteral("%1 j restants"),
                                  QStringLiteral("%1 d left"),
                                  QStringLiteral("quedan %1 d"),
                                  QStringLiteral("noch %1 T"))
                                 .arg(*jours);
    const ThemeColor couleur = *jours <= 30 ? Theme::down() : (*jours > 90 ? Theme::ok() : Theme::amber());
    return {texteDate + QStringLiteral(" · ") + restants, couleur};
}
