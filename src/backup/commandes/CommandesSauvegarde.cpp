/*
 * Runs the backup and restore commands. Each command detaches a task that takes a TourDeSauvegarde
 * turn, waits for every backup or restore begun before, and asks the session to unlock. It then
 * does the work while a TravailEnCours token lives, ends the turn, and only then shows its alert,
 * so the next command never waits for the user. A restore is full, ending in a restart, when the
 * chosen folder holds the database file, and otherwise merges into the open store. The session,
 * relaunch program and bus come from one shared Outils value that tests can replace.
 */
#include "backup/commandes/CommandesSauvegarde.h"

#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "backup/TourDeSauvegarde.h"
#include "backup/restauration/RestaurationComplete.h"
#include "backup/restauration/RestaurationFusion.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Language.h"
#include "platform/async/Detach.h"
#include "platform/text/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TravailEnCours.h"
#include "platform/workspace/Workspace.h"
#include "vault/VaultSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace SauvegardeComplete
{
namespace
{
// Created on first use and shared by every command; remplacer and retablir overwrite it in place,
// so the next lookup sees the change.
outilsCommandes::Outils& commandesOutils()
{
    static outilsCommandes::Outils outils;
    return outils;
}

VaultSession& commandesSession()
{
    VaultSession* session = commandesOutils().session;
    return session ? *session : VaultSession::shared();
}

Language commandesLangue()
{
    return AppSettings::shared().language();
}

// May be null when no window of the app is active.
QWidget* commandesFenetre()
{
    return QApplication::activeWindow();
}

QString commandesRefusee()
{
    return pick(commandesLangue(),
                QStringLiteral("Authentification refusée."),
                QStringLiteral("Authentication failed."),
                QStringLiteral("Autenticación rechazada."),
                QStringLiteral("Authentifizierung fehlgeschlagen."));
}

QString commandesNomSauvegarde()
{
    return pick(commandesLangue(),
                QStringLiteral("Sauvegarder maintenant"),
                QStringLiteral("Back up now"),
                QStringLiteral("Guardar ahora"),
                QStringLiteral("Jetzt sichern"));
}

QString commandesBoutonRestaurer()
{
    return pick(commandesLangue(),
                QStringLiteral("Restaurer une sauvegarde…"),
                QStringLiteral("Restore a backup…"),
                QStringLiteral("Restaurar una copia…"),
                QStringLiteral("Backup wiederherstellen…"));
}

QString commandesMessagePanneau()
{
    return pick(commandesLangue(),
                QStringLiteral("Choisissez le dossier daté de la sauvegarde à restaurer (dans « Coffre »)."),
                QStringLiteral("Choose the dated folder of the backup to restore (inside “Coffre”)."),
                QStringLiteral("Elige la carpeta fechada de la copia que quieres restaurar (dentro de «Coffre»)."),
                QStringLiteral("Wähle den datierten Ordner der Sicherung, die wiederhergestellt werden soll (in "
                               "„Coffre“)."));
}

QString commandesSansBaseSansStore()
{
    return pick(commandesLangue(),
                QStringLiteral("Cette sauvegarde est antérieure à la sauvegarde complète : elle ne contient pas la "
                               "base. Elle ne peut être relue qu'une fois Varnetholm ouvert sur une base."),
                QStringLiteral("This backup predates full backups: it does not contain the database. It can only "
                               "be read once Varnetholm is running on a database."),
                QStringLiteral("Esta copia es anterior a la copia completa: no contiene la base. Solo puede leerse "
                               "cuando Varnetholm funciona con una base."),
                QStringLiteral("Diese Sicherung ist älter als die Vollsicherung: Sie enthält die Datenbank nicht. "
                               "Sie lässt sich erst lesen, wenn Varnetholm mit einer Datenbank läuft."));
}

QString commandesTitreConfirmation()
{
    return pick(commandesLangue(),
                QStringLiteral("Restaurer depuis cette sauvegarde ?"),
                QStringLiteral("Restore from this backup?"),
                QStringLiteral("¿Restaurar desde esta copia?"),
                QStringLiteral("Aus diesem Backup wiederherstellen?"));
}

QString commandesTexteComplet(const QString& nom)
{
    QString texte = pick(
        commandesLangue(),
        QStringLiteral("Varnetholm va revenir à l'état de la sauvegarde « %@ » : toute la base (sites, suivi "
                       "Développement, gestion, historique), tout le trousseau et les réglages. La base actuelle est "
                       "d'abord archivée dans Archives : rien n'est effacé. L'app redémarre ensuite."),
        QStringLiteral("Varnetholm will return to the state of backup “%@”: the whole database (sites, Development "
                       "tracking, management, history), the whole keychain and the settings. The current database "
                       "is archived in Archives first: nothing is erased. The app then restarts."),
        QStringLiteral("Varnetholm volverá al estado de la copia «%@»: toda la base (sitios, seguimiento de "
                       "Desarrollo, gestión, historial), todo el llavero y los ajustes. La base actual se archiva "
                       "antes en Archives: no se borra nada. Después la app se reinicia."),
        QStringLiteral("Varnetholm kehrt zum Stand der Sicherung „%@“ zurück: die ganze Datenbank (Websites, "
                       "Entwicklungs-Tracking, Verwaltung, Verlauf), der ganze Schlüsselbund und die Einstellungen. "
                       "Die aktuelle Datenbank wird zuerst in Archives abgelegt: Nichts wird gelöscht. Danach "
                       "startet die App neu."));
    // Replaced as plain text: a folder name holding "%1" must stay as it is.
    return texte.replace(QStringLiteral("%@"), nom);
}

// Added to the full-restore text when the folder holds no keychain file (a backup made without an age key).
QString commandesSansTrousseau()
{
    return pick(commandesLangue(),
                QStringLiteral("Cette sauvegarde ne contient pas le trousseau : il restera tel qu'il est."),
                QStringLiteral("This backup does not hold the keychain: it will stay as it is."),
                QStringLiteral("Esta copia no contiene el llavero: se quedará como está."),
                QStringLiteral("Diese Sicherung enthält den Schlüsselbund nicht: Er bleibt, wie er ist."));
}

// Either form counts: plain or with the .age suffix.
bool commandesAvecTrousseau(const QString& dossier)
{
    const QDir repertoire(dossier);
    return QFileInfo::exists(repertoire.filePath(nomTrousseau))
           || QFileInfo::exists(repertoire.filePath(nomTrousseau + QStringLiteral(".age")));
}

QString commandesTexteFusion()
{
    return pick(commandesLangue(),
                QStringLiteral("Les sites et accès de la sauvegarde seront ajoutés, et ceux déjà présents mis à jour "
                               "avec leur contenu sauvegardé. Rien n'est supprimé : une fiche absente de la "
                               "sauvegarde reste intacte."),
                QStringLiteral("Sites and credentials from the backup will be added, and those already present "
                               "updated with their backed-up content. Nothing is deleted: an entry missing from the "
                               "backup is left untouched."),
                QStringLiteral("Los sitios y accesos de la copia se añadirán, y los ya presentes se actualizarán con "
                               "su contenido guardado. No se elimina nada: una ficha ausente de la copia queda "
                               "intacta."),
                QStringLiteral("Websites und Zugänge aus dem Backup werden hinzugefügt, bereits vorhandene mit ihrem "
                               "gesicherten Inhalt aktualisiert. Nichts wird gelöscht: Ein im Backup fehlender "
                               "Eintrag bleibt unangetastet."));
}

QString commandesBoutonComplet()
{
    return pick(commandesLangue(),
                QStringLiteral("Restaurer et redémarrer"),
                QStringLiteral("Restore and Restart"),
                QStringLiteral("Restaurar y reiniciar"),
                QStringLiteral("Wiederherstellen und neu starten"));
}

QString commandesAnnuler()
{
    return motsCommuns::annuler(commandesLangue());
}

// Waits for the command before this one, then asks for the owner; a refusal is told and lets the next one go.
QCoro::Task<bool> commandesTourEtAuthentification(TourDeSauvegarde& tour)
{
    // Waits for every command begun before, backups started elsewhere included.
    co_await tour.attendre();
    // Each awaited task is held in a local first: GCC leaves a task awaited inside an if-condition
    // undestroyed, and its coroutine frame leaks.
    const bool ouvert = co_await commandesSession().unlock();
    // On success the turn stays held: the caller must end it with finir, or its destructor will.
    if (ouvert) {
        co_return true;
    }
    // Ended before the alert, which waits for the user.
    tour.finir();
    alerte(commandesRefusee(), std::nullopt);
    co_return false;
}

// Holds its turn from authentication through the run and the folder lookup, and ends it before the
// alert.
QCoro::Task<> commandesSauvegarder(store::ModelContext& context)
{
    TourDeSauvegarde tour;
    const bool autorise = co_await commandesTourEtAuthentification(tour);
    if (!autorise) {
        co_return;
    }
    QString texte;
    {
        // The token lives only for the run: the closing brace ends it before the folder lookup and
        // the alert.
        const TravailEnCours::Jeton travail(commandesNomSauvegarde());
        // executerDansLeTour, not executer: executer would take a second turn that waits for this
        // one's end. This one ends only after the run returns, so the command would never finish.
        texte = co_await SauvegardeGit::executerDansLeTour(context);
    }
    // The repository path is rebuilt from the setting with the literal "Coffre", the name
    // SauvegardeGit uses for its repository folder.
    const QString depot =
        QDir(SauvegardeGit::developperTilde(AppSettings::shared().backupDir())).filePath(QStringLiteral("Coffre"));
    // The latest dated folder, if any, is offered in the alert whatever the run's outcome,
    // failures included.
    const std::optional<QString> dossier = SauvegardeGit::dernierDossier(depot);
    tour.finir(); // the alert waits for the user: the next command need not
    alerte(texte, dossier);
}

// The folder is taken by value so the detached task keeps its own copy after restaurerDepuisMenu
// returns. context may be null only for a full restore, since restaurerDepuisMenu refuses a merge
// without it.
QCoro::Task<> commandesRestaurer(store::ModelContext* context, QString dossier, bool complet)
{
    TourDeSauvegarde tour;
    const bool autorise = co_await commandesTourEtAuthentification(tour);
    if (!autorise) {
        co_return;
    }
    // A full restore saves, prepares and restarts; anything else merges into the open store.
    if (complet) {
        std::optional<QString> echec;
        {
            const TravailEnCours::Jeton travail(commandesBoutonRestaurer());
            if (context) {
                // The snapshot archived at the swap then holds everything done until now.
                static_cast<void>(VRN_ENREGISTRER(*context));
            }
            // A failed preparation is reported and the app keeps running; only success leads to
            // the restart.
            const Result<void> preparation = co_await preparer(dossier);
            if (!preparation) {
                echec = preparation.errorMessage();
            }
        }
        // The turn ends before the restart or the alert.
        tour.finir();
        if (echec) {
            alerte(*echec, std::nullopt);
            co_return;
        }
        // An empty programmeRelance, the default, restarts this executable.
        redemarrer(commandesOutils().programmeRelance);
        co_return;
    }
    QString resume;
    {
        const TravailEnCours::Jeton travail(commandesBoutonRestaurer());
        const Restauration::Bilan bilan =
            co_await Restauration::executer(QDir(dossier).filePath(QStringLiteral("coffre.json")), *context);
        resume = bilan.resume();
    }
    tour.finir();
    alerte(resume, std::nullopt);
}
} // namespace

// The blank destination is caught here, before the owner is asked to authenticate for a backup
// that could not run. executerDansLeTour checks it again when the turn comes.
void sauvegarderDepuisMenu(store::ModelContext& context)
{
    if (text::trimmingWhiteSpace(AppSettings::shared().backupDir()).isEmpty()) {
        alerte(SauvegardeGit::messageSansDestination(), std::nullopt);
        return;
    }
    // Returns at once; the task goes on in the event loop.
    async::detach(commandesSauvegarder(context));
}

void restaurerDepuisMenu(store::ModelContext* context)
{
    const QString reglage = SauvegardeGit::developperTilde(AppSettings::shared().backupDir());
    // An empty setting gives the picker no starting folder; otherwise it opens in the repository
    // folder.
    const QString depart = reglage.isEmpty() ? QString() : QDir(reglage).filePath(QStringLiteral("Coffre"));
    const QString bouton = commandesBoutonRestaurer();
    const std::optional<QString> choisi = Presenter::chooseItem(commandesFenetre(),
                                                                bouton,
                                                                commandesMessagePanneau(),
                                                                depart,
                                                                bouton,
                                                                commandesAnnuler());
    // Cancel, or an empty choice, ends the command without any message.
    if (!choisi || choisi->isEmpty()) {
        return;
    }
    const QFileInfo element(*choisi);
    // A file picked inside a dated folder stands for that folder: ".../Coffre/X/sites.json" gives
    // ".../Coffre/X". A folder stands for itself.
    const QString dossier = element.isDir() ? element.absoluteFilePath() : element.absolutePath();
    // This one test decides both the confirmation text and which restore runs.
    const bool complet = estComplete(dossier);
    if (!complet && !context) {
        // Without a database only a merge is possible, and a merge needs an open store.
        alerte(commandesSansBaseSansStore(), std::nullopt);
        return;
    }
    // A full restore names the folder in its text; a merge text names nothing.
    QString texte = complet ? commandesTexteComplet(QFileInfo(dossier).fileName()) : commandesTexteFusion();
    // A full backup made without a key holds no keychain in either form, so the text warns that
    // the keychain will stay unchanged.
    if (complet && !commandesAvecTrousseau(dossier)) {
        texte += QLatin1Char(' ') + commandesSansTrousseau();
    }
    const QString premier = complet ? commandesBoutonComplet() : bouton;
    // Cancel, index 1, is the default button. Closing the box gives no value, which also differs
    // from 0, so only the first button goes on.
    const std::optional<int> choix = Presenter::alert(commandesFenetre(),
                                                      QMessageBox::Warning,
                                                      commandesTitreConfirmation(),
                                                      texte,
                                                      {premier, commandesAnnuler()},
                                                      1);
    if (choix != 0) {
        return;
    }
    // The context and folder are handed to the task, which runs after this function returns.
    async::detach(commandesRestaurer(context, dossier, complet));
}

// Presence of either file is enough; the contents are not checked here.
bool estComplete(const QString& dossier)
{
    const QDir repertoire(dossier);
    return QFileInfo::exists(repertoire.filePath(nomBase))
           || QFileInfo::exists(repertoire.filePath(nomBase + QStringLiteral(".age")));
}

// OK is always button 0 and the default. The reveal button, 1, exists only with a folder, so choix
// == 1 cannot happen without one.
void alerte(const QString& message, const std::optional<QString>& dossier)
{
    const Language langue = commandesLangue();
    QStringList boutons{QStringLiteral("OK")};
    if (dossier) {
        boutons.append(pick(langue,
                            QStringLiteral("Afficher dans le gestionnaire de fichiers"),
                            QStringLiteral("Show in the file manager"),
                            QStringLiteral("Mostrar en el gestor de archivos"),
                            QStringLiteral("Im Dateimanager zeigen")));
    }
    const QString titre = pick(langue,
                               QStringLiteral("Sauvegarde"),
                               QStringLiteral("Backup"),
                               QStringLiteral("Copia de seguridad"),
                               QStringLiteral("Sicherung"));
    const std::optional<int> choix =
        Presenter::alert(commandesFenetre(), QMessageBox::Information, titre, message, boutons, 0);
    if (dossier && choix == 1) {
        // A bus set through Outils wins; otherwise the session bus is used.
        const std::optional<QDBusConnection>& bus = commandesOutils().bus;
        workspace::revealInFileManager(*dossier, bus ? *bus : QDBusConnection::sessionBus());
    }
}

namespace outilsCommandes
{
// Replaces every tool at once; fields left at their defaults fall back as the defaults do.
void remplacer(Outils outils)
{
    commandesOutils() = std::move(outils);
}

// Puts the default tools back: the shared session, this executable, the session bus.
void retablir()
{
    commandesOutils() = Outils();
}

// The same future every TourDeSauvegarde chains on, so a backup begun through
// SauvegardeGit::executer counts too.
QFuture<void> finDerniereCommande()
{
    return TourDeSauvegarde::fin();
}
} // namespace outilsCommandes
} // namespace SauvegardeComplete
