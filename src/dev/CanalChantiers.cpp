#include "dev/CanalChantiers.h"

#include "dev/ChantiersFichiers.h"
#include "dev/DevSeed.h"
#include "dev/DevSite.h"
#include "platform/store/ModelContext.h"
#include "platform/text/dates/DateFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

namespace
{
const QString canalMarqueur = QStringLiteral("restaurer-chantiers");
const QString canalRapport = QStringLiteral("restaurer-chantiers-rapport.txt");

// The platform's default form in the system's locale: a numeric date and the time in hours and minutes.
QString canalMaintenant()
{
    return DateFormat::styled(DateFormat::Style::short_,
                              DateFormat::Style::short_,
                              QLocale::system().name(),
                              QTimeZone::systemTimeZone())
        .format(QDateTime::currentDateTime());
}
} // namespace

namespace CanalChantiers
{
void restaurerSiDemande(store::ModelContext& context)
{
    const QString marqueur = chantiersFichiers::chemin(canalMarqueur);
    if (!QFileInfo::exists(marqueur)) {
        return;
    }
    // The model is loaded whole: its counts cannot fail.
    const qsizetype avant = context.fetch<DevSite>().size();
    const bool enregistre = DevSeed::amorcerQuandMeme(context);
    const qsizetype apres = context.fetch<DevSite>().size();

    const QString tiret = QStringLiteral(" — ");
    QString texte;
    if (avant != 0) {
        texte = QStringLiteral("Suivi non vide (%1 site(s)) : rien recréé").arg(avant);
    } else if (!enregistre) {
        texte = QStringLiteral("erreur : enregistrement refusé");
    } else {
        texte = QStringLiteral("%1 site(s) recréé(s) dans le suivi Développement").arg(apres);
    }
    chantiersFichiers::ecrireRapport(chantiersFichiers::chemin(canalRapport), texte + tiret + canalMaintenant());
    // A refused save leaves the list in this run's context only: the request stays for the next launch.
    if (enregistre) {
        chantiersFichiers::supprimer(marqueur);
    }
}
} // namespace CanalChantiers
