/*
 * Prepares the deadlines card without widgets. It gathers the upcoming renewals of domains and
 * providers, plus the certificate expiries of the monitored sites, from Echeances. It then sorts
 * them by date and keeps the first six. Each kept deadline gets a localized badge whose colour
 * depends on the days left.
 */
#include "dashboard/cards/EcheancesContent.h"

#include "hosting/deadlines/Echeances.h"
#include "platform/text/Numbers.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>

namespace
{
constexpr qsizetype echeancesMaximum = 6;
constexpr qint64 echeancesLoin = 90;   // beyond: all is well
constexpr qint64 echeancesProche = 30; // up to: overdue colour
} // namespace

PastilleEcheance echeancesBadge(qint64 jours, const QDateTime& date, Language language)
{
    // The colour is ok beyond 90 days, amber from 31 to 90 days, and down at 30 days or fewer,
    // including past dates. Example: 45 gives amber; 30 gives down.
    const ThemeColor& couleur = jours > echeancesLoin     ? Theme::ok()
                                : jours > echeancesProche ? Theme::amber()
                                                          : Theme::down();
    const QString jour = vrnDateSeule(date, language);
    // A past deadline shows "Expired — date" rather than a count of days, and is always coloured
    // down.
    if (jours < 0) {
        return {pick(language,
                     QStringLiteral("Expir\u00E9"),
                     QStringLiteral("Expired"),
                     QStringLiteral("Caducado"),
                     QStringLiteral("Abgelaufen"))
                    + QStringLiteral(" \u2014 ") + jour,
                couleur};
    }
    // The day count fills the %d of the localized pattern, so 12 in English reads "12 d left"
    // after the date.
    const QString restants = numbers::format(pick(language,
                                                  QStringLiteral("%d j restants"),
                                                  QStringLiteral("%d d left"),
                                                  QStringLiteral("quedan %d d"),
                                                  QStringLiteral("noch %d T")),
                                             jours);
    return {jour + QStringLiteral(" \u00B7 ") + restants, couleur};
}

EcheancesContent echeancesContent(const QList<DomaineGere*>& domaines,
                                  const QList<Fournisseur*>& fournisseurs,
                                  const QList<Site*>& monitored,
                                  const QDateTime& now,
                                  Language language)
{
    EcheancesContent content;
    content.titre = pick(language,
                         QStringLiteral("\u00C9ch\u00E9ances"),
                         QStringLiteral("Renewals"),
                         QStringLiteral("Vencimientos"),
                         QStringLiteral("F\u00E4lligkeiten"));
    content.infoAuto = pick(language,
                            QStringLiteral("Renouvellement automatique"),
                            QStringLiteral("Automatic renewal"),
                            QStringLiteral("Renovaci\u00F3n autom\u00E1tica"),
                            QStringLiteral("Automatische Verl\u00E4ngerung"));
    QList<Echeances::Item> items = Echeances::aVenir(domaines, fournisseurs, now);
    items.append(Echeances::certificats(monitored, now, echeancesMaximum)); // only the earliest can be shown
    // Stable: on one date the renewals keep their place before the certificates.
    std::stable_sort(items.begin(), items.end(), [](const Echeances::Item& a, const Echeances::Item& b) {
        return a.date < b.date;
    });
    // Capping with std::min keeps first() within the list. Fewer than six items are all kept, and
    // none leaves lignes empty.
    for (const Echeances::Item& item : items.first(std::min(items.size(), echeancesMaximum))) {
        // The automatic renewal mark is dropped for certificates even when their item carries
        // auto_.
        content.lignes.append({item.id,
                               item.nom,
                               item.symbole,
                               item.teinte,
                               item.auto_ && !item.estCertificat,
                               echeancesBadge(item.jours, item.date, language),
                               item.cible});
    }
    return content;
}
