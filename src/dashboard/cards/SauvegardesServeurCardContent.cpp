/*
 * Computes the server backups card's content without widgets. etatSauvegarde turns the last backup
 * date into a badge text and an age colour. sauvegardesServeurCard keeps the managed providers
 * that have cPanel and orders them by their ordre field. It then makes one row per provider, each
 * with that badge and a link to the provider's sidebar entry.
 */
#include "dashboard/cards/SauvegardesServeurCardContent.h"

#include "dashboard/DashboardContent.h"
#include "hosting/providers/Fournisseur.h"

#include <algorithm>

namespace
{
// 604800 seconds is seven days, here in milliseconds.
constexpr qint64 sauvegardeServeurSemaineMs = 604800LL * 1000;
// 2592000 seconds is thirty days, here in milliseconds.
constexpr qint64 sauvegardeServeurMoisMs = 2592000LL * 1000;
} // namespace

EtatSauvegarde tableau::etatSauvegarde(const std::optional<QDateTime>& quand, const QDateTime& now, Language language)
{
    // No date, or an invalid one, gives the never word in the down colour.
    if (!quand || !quand->isValid()) {
        return {dashboardNever(language), Theme::down()};
    }
    const qint64 age = quand->msecsTo(now); // negative for a date in the future: ok
    // Both bounds are inclusive. A backup made exactly seven days ago is still ok. One made ten
    // days ago has an age of 864,000,000 ms, which is above 604,800,000 and within 2,592,000,000,
    // so it is amber.
    const ThemeColor& couleur = age <= sauvegardeServeurSemaineMs ? Theme::ok()
                                : age <= sauvegardeServeurMoisMs  ? Theme::amber()
                                                                  : Theme::down();
    return {vrnDateSeule(*quand, language), couleur};
}

std::optional<SauvegardesServeurCardContent> tableau::sauvegardesServeurCard(const DashboardSources& sources)
{
    QList<Fournisseur*> suivis;
    for (Fournisseur* fournisseur : sources.fournisseursGeres) {
        if (fournisseur->aCpanel()) {
            suivis.append(fournisseur);
        }
    }
    // Without any cPanel provider the card is left out entirely, not shown empty.
    if (suivis.isEmpty()) {
        return std::nullopt;
    }
    // A stable sort keeps providers with an equal ordre in their source order.
    std::stable_sort(suivis.begin(), suivis.end(), [](const Fournisseur* a, const Fournisseur* b) {
        return a->ordre < b->ordre;
    });
    const Language lang = sources.language;
    SauvegardesServeurCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Sauvegardes serveur"),
                      QStringLiteral("Server backups"),
                      QStringLiteral("Copias del servidor"),
                      QStringLiteral("Server-Sicherungen"));
    // Translated once and shared by every row whose provider has sauvegardeAuto set.
    const QString noteAuto = pick(lang,
                                  QStringLiteral("hebdo auto"),
                                  QStringLiteral("weekly auto"),
                                  QStringLiteral("semanal auto"),
                                  QStringLiteral("wöchentlich auto"));
    for (const Fournisseur* fournisseur : std::as_const(suivis)) {
        // Fields in SauvegardeServeurRow's order: name, symbol, tint, auto note, badge and sidebar
        // target.
        card.lignes.append({fournisseur->nom,
                            fournisseur->symbole(),
                            fournisseur->teinte(),
                            fournisseur->sauvegardeAuto ? noteAuto : QString(),
                            etatSauvegarde(fournisseur->derniereSauvegarde, sources.now, lang),
                            SidebarItem::fournisseur(fournisseur->nom)});
    }
    return card;
}
