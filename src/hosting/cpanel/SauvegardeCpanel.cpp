/*
 * Requests cPanel full backups: one on demand through lancer, and the scheduled ones through
 * lancerPlanifiees. lancerPlanifiees walks every provider in the context and sends one request at
 * a time, only for providers that have cPanel, have automatic backup on and are due. On success it
 * records the time, saves the context and posts a notice. A refusal only posts a notice and leaves
 * the date as it was, so the provider stays due. Both paths reach the network only through
 * CpanelRequete.
 */
#include "hosting/cpanel/SauvegardeCpanel.h"

#include "hosting/cpanel/CpanelRequete.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Language.h"
#include "model/Notifier.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace SauvegardeCpanel
{
namespace
{
constexpr qint64 secondesParJour = 86'400;

const LString sauvegardeTitre{QStringLiteral("Sauvegarde globale"),
                              QStringLiteral("Full backup"),
                              QStringLiteral("Copia de seguridad completa"),
                              QStringLiteral("Komplettsicherung")};
const LString sauvegardeLancee{QStringLiteral("Sauvegarde hebdomadaire lancée chez %1."),
                               QStringLiteral("Weekly backup started at %1."),
                               QStringLiteral("Copia semanal iniciada en %1."),
                               QStringLiteral("Wöchentliche Sicherung bei %1 gestartet.")};
const LString sauvegardeRefusee{QStringLiteral("Sauvegarde chez %1 refusée : %2"),
                                QStringLiteral("Backup at %1 failed: %2"),
                                QStringLiteral("Copia en %1 rechazada: %2"),
                                QStringLiteral("Sicherung bei %1 fehlgeschlagen: %2")};

bool sauvegardeDue(const Fournisseur& fournisseur, const QDateTime& now)
{
    if (!fournisseur.derniereSauvegarde || !fournisseur.derniereSauvegarde->isValid()) {
        return true;
    }
    // A frequency of zero or less counts as one day. With 7 days the period is 604,800 s, so the
    // backup becomes due once strictly more than 604,800,000 ms have passed.
    const qint64 periode = std::max<qint64>(1, AppSettings::shared().backupFrequencyDays()) * secondesParJour;
    return fournisseur.derniereSauvegarde->msecsTo(now) > periode * 1000;
}
} // namespace

Result<QUrl> urlSauvegarde(const QString& hote)
{
    // No query is passed, so the address ends at the path.
    return CpanelRequete::url(hote, QStringLiteral("/execute/Backup/fullbackup_to_homedir"));
}

QCoro::Task<Result<void>> lancer(QString hote, QString utilisateur, QString jeton)
{
    Result<QUrl> url = urlSauvegarde(hote);
    if (!url) {
        co_return url.error();
    }
    co_return co_await CpanelRequete::envoyer(std::move(*url), std::move(utilisateur), std::move(jeton));
}

QCoro::Task<> lancerPlanifiees(store::ModelContext& context, std::function<QDateTime()> now)
{
    // Capturing now by reference holds across the awaits because the parameter lives in the
    // coroutine frame. An empty function falls back to the UTC clock.
    const auto maintenant = [&now] {
        return now ? now() : QDateTime::currentDateTimeUtc();
    };
    // Objects stay allocated while the context lives, even if one is deleted during a request.
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    for (Fournisseur* fournisseur : fournisseurs) {
        // Dueness is tested with a fresh time for each provider, read after any earlier request in
        // the loop has been answered.
        if (!fournisseur->aCpanel() || !fournisseur->sauvegardeAuto || !sauvegardeDue(*fournisseur, maintenant())) {
            continue;
        }
        const QString hote = text::trimmingWhiteSpace(fournisseur->hoteCpanel);
        const QString utilisateur = text::trimmingWhiteSpace(fournisseur->utilisateurCpanel);
        const QString jeton = fournisseur->jetonAPI();
        if (hote.isEmpty() || utilisateur.isEmpty() || jeton.isEmpty()) {
            continue; // stays due: tried again at the next launch once complete
        }
        // The name is copied before the await. It is used both in the notice text and in the
        // notice's identifier, "sauvegarde." followed by the name.
        const QString nom = fournisseur->nom;
        const Result<void> resultat = co_await lancer(hote, utilisateur, jeton);
        const Language langue = AppSettings::shared().language();
        if (resultat) {
            // The recorded time is read after the answer has arrived, not when the request was
            // sent.
            fournisseur->derniereSauvegarde = maintenant();
            VRN_ENREGISTRER(context);
            Notifier::envoyer(sauvegardeTitre.in(langue),
                              sauvegardeLancee.in(langue).arg(nom),
                              QStringLiteral("sauvegarde.") + nom,
                              Notifier::Categorie::sauvegardes);
        } else {
            // On failure nothing is saved: derniereSauvegarde keeps its old value, so the next run
            // tries this provider again.
            Notifier::envoyer(sauvegardeTitre.in(langue),
                              sauvegardeRefusee.in(langue).arg(nom, resultat.errorMessage()),
                              QStringLiteral("sauvegarde.") + nom,
                              Notifier::Categorie::sauvegardes);
        }
    }
}
} // namespace SauvegardeCpanel
