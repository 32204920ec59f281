#include "dashboard/cards/IncidentsContent.h"

#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/text/Text.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>
#include <cmath>

namespace
{
const QString incidentsSeparateur = QStringLiteral(" \u00B7 ");

QString incidentsLigneBanniere(const IncidentsSources& sources)
{
    const Language language = sources.language;
    QString quand = pick(language,
                         QStringLiteral("jamais"),
                         QStringLiteral("never"),
                         QStringLiteral("nunca"),
                         QStringLiteral("nie"));
    const double secondes = sources.sauvegardeLaPlusAncienne;
    if (secondes > 0 && std::isfinite(secondes)) {
        const double ms = std::min(secondes * 1000.0, 8.0e15); // QDateTime's range ends near year 250,000
        quand = vrnFormatted(QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC), language);
    }
    if (sources.xcodeBackupEnRetard) {
        quand += incidentsSeparateur
                 + pick(language,
                        QStringLiteral("Apps Xcode"),
                        QStringLiteral("Xcode Apps"),
                        QStringLiteral("Apps de Xcode"),
                        QStringLiteral("Xcode-Apps"));
    }
    QString ligne = pick(language,
                         QStringLiteral("Sauvegarde en retard \u2014 derni\u00E8re : %@"),
                         QStringLiteral("Backup overdue \u2014 last: %@"),
                         QStringLiteral("Copia atrasada \u2014 \u00FAltima: %@"),
                         QStringLiteral("Backup \u00FCberf\u00E4llig \u2014 letztes: %@"));
    return ligne.replace(QStringLiteral("%@"), quand);
}

IncidentsBanniere incidentsBanniere(const IncidentsSources& sources)
{
    const Language language = sources.language;
    IncidentsBanniere banniere;
    banniere.symbole = QStringLiteral("externaldrive.badge.exclamationmark");
    banniere.teinte = sources.sauvegardeLaPlusAncienne == 0 ? Theme::down() : Theme::amber();
    banniere.ligne = incidentsLigneBanniere(sources);
    banniere.statut = sources.backupStatut;
    banniere.configuree = incidentsBackupConfiguree(sources.backupDir);
    if (banniere.configuree) {
        banniere.action = pick(language,
                               QStringLiteral("Sauvegarder maintenant"),
                               QStringLiteral("Back up now"),
                               QStringLiteral("Guardar ahora"),
                               QStringLiteral("Jetzt sichern"));
        banniere.actionSymbole = QStringLiteral("externaldrive.badge.timemachine");
        banniere.actionActive = !sources.backupEnCours;
    } else {
        banniere.action = pick(language,
                               QStringLiteral("Configurer la sauvegarde"),
                               QStringLiteral("Set up backup"),
                               QStringLiteral("Configurar la copia"),
                               QStringLiteral("Backup einrichten"));
        banniere.actionSymbole = QStringLiteral("gearshape");
    }
    return banniere;
}
} // namespace

bool incidentsBackupConfiguree(const QString& backupDir)
{
    return !text::trimmingWhiteSpace(backupDir).isEmpty();
}

QString incidentsAuthentificationRefusee(Language language)
{
    return pick(language,
                QStringLiteral("Authentification refus\u00E9e."),
                QStringLiteral("Authentication failed."),
                QStringLiteral("Autenticaci\u00F3n rechazada."),
                QStringLiteral("Authentifizierung fehlgeschlagen."));
}

IncidentsContent incidentsContent(const IncidentsSources& sources)
{
    const Language language = sources.language;
    IncidentsContent content;
    content.titre = pick(language,
                         QStringLiteral("\u00C0 traiter"),
                         QStringLiteral("Needs action"),
                         QStringLiteral("Por tratar"),
                         QStringLiteral("Zu erledigen"));
    const bool enRetard = sources.backupEnRetard || sources.xcodeBackupEnRetard;
    if (enRetard) {
        content.banniere = incidentsBanniere(sources);
        content.separateurBanniere = !sources.alerts.isEmpty();
    }
    for (Site* site : sources.contenuEnPanne) {
        content.pannes.append({site, site->name, site->contentError});
    }
    if (sources.alerts.isEmpty() && sources.contenuEnPanne.isEmpty() && !enRetard) {
        content.toutVaBien = pick(language,
                                  QStringLiteral("Tout est en ordre \u2014 aucun incident."),
                                  QStringLiteral("All clear \u2014 no incidents."),
                                  QStringLiteral("Todo en orden, sin incidencias."),
                                  QStringLiteral("Alles in Ordnung \u2014 keine Vorf\u00E4lle."));
        return content;
    }
    const Site* dernier = sources.alerts.isEmpty() ? nullptr : sources.alerts.constLast();
    for (Site* site : sources.alerts) {
        IncidentsAlerte alerte;
        alerte.site = site;
        alerte.status = site->status();
        alerte.nom = site->name;
        alerte.probleme = site->issueText(language);
        if (site->group) {
            alerte.groupe = site->group->name;
            alerte.teinteGroupe = ThemeColor::fixed(site->group->colorHex);
        }
        // Every row but the last is followed by a divider; the last one is told by the site's identity.
        alerte.separateur = site->persistentId() != dernier->persistentId();
        content.alertes.append(alerte);
    }
    return content;
}
