// The backup run: the checks of the destination, the reading on the GUI thread, then the collection, the
// writing, the encryption and the commit on one worker, one run at a time.
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "backup/TourDeSauvegarde.h"
#include "model/AppSettings.h"
#include "platform/text/Text.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/text/dates/Dates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTimeZone>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <memory>
#include <pwd.h>
#include <system_error>
#include <utility>

namespace SauvegardeGit
{
namespace
{
// This folder under the destination is the git repository, and every dated backup folder is made
// inside it.
const QString nomDepot = QStringLiteral("Coffre");

// On the worker: the six contents, then the files and the commit.
Bilan sauvegardeTravail(const Releve& releve, const QString& dossier, const QString& depot, const QString& cle)
{
    // If collection fails, nothing is written and no commit is made.
    const Result<Paquet> paquet = collecter(releve);
    if (!paquet) {
        return {false, paquet.errorMessage()};
    }
    Bilan bilan = ecrireEtCommiter(*paquet, dossier, depot, cle);
    if (!paquet->illisibles.isEmpty()) {
        // What was read is committed, but the backup lacks these secrets: no success, so no stamp.
        bilan.reussi = false;
        bilan.message += QLatin1Char('\n') + SauvegardeComplete::messageElementsIllisibles(paquet->illisibles);
    }
    return bilan;
}

} // namespace

// The caller must already hold a turn. Each check that fails returns its message before anything
// is read or written. The last-backup stamp is set only on success, which includes a run where git
// found nothing to commit.
QCoro::Task<QString> executerDansLeTour(store::ModelContext& context)
{
    AppSettings& reglages = AppSettings::shared();
    const QString reglage = reglages.backupDir();
    if (text::trimmingWhiteSpace(reglage).isEmpty()) {
        co_return messageSansDestination();
    }
    // Expanded first, so the pCloud check and the paths below see the real folder.
    const QString destination = developperTilde(reglage);
    if (pcloudNonMonte(destination)) {
        co_return messagePCloud();
    }
    const QString depot = QDir(destination).filePath(nomDepot);
    // Names have minute precision: two runs in the same minute share one folder.
    const QString dossier = QDir(depot).filePath(horodatage(QDateTime::currentDateTime()));
    // Creating the dated folder also creates the repository folder and any missing parent.
    if (const std::optional<QString> echec = creerDossier(dossier)) {
        co_return *echec;
    }

    // Line breaks are trimmed too, so a key pasted with a trailing newline is passed without it,
    // and a key of only blanks counts as none.
    const QString cle = text::trimmingWhiteSpaceAndLineBreaks(reglages.agePublicKey());
    // Without a key the vault's secrets would land in clear in a git history, often on a cloud drive: they
    // are left out rather than written readable.
    Releve releve = relever(context, !cle.isEmpty());
    QFuture<Bilan> travail = QtConcurrent::run(sauvegardeTravail, std::move(releve), dossier, depot, cle);
    const Bilan bilan = co_await travail;
    if (!bilan.reussi) {
        co_return bilan.message;
    }
    // Seconds since the Unix epoch in UTC, written only after a successful run.
    reglages.setLastBackupAt(dates::secondsSince1970(QDateTime::currentDateTimeUtc()));
    if (cle.isEmpty()) {
        // A keyless run still succeeds, but its message ends with the notice that the secrets were
        // left out.
        co_return bilan.message + QLatin1Char('\n') + messageSansCle();
    }
    co_return bilan.message;
}

// "~" gives the home folder, "~/b" gives home plus "/b", and "~user/b" gives that account's home.
// For "~user/b" the slash is at index 5, mid(1, 4) gives "user", and "/b" is appended. A path
// without a leading tilde, or an unknown account, comes back unchanged.
QString developperTilde(const QString& chemin)
{
    if (!chemin.startsWith(QLatin1Char('~'))) {
        return chemin;
    }
    const qsizetype barre = chemin.indexOf(QLatin1Char('/'));
    const QString nom = chemin.mid(1, barre < 0 ? -1 : barre - 1);
    QString maison;
    if (nom.isEmpty()) {
        maison = QDir::homePath();
    } else {
        const passwd* utilisateur = ::getpwnam(QFile::encodeName(nom).constData());
        if (!utilisateur || !utilisateur->pw_dir) {
            return chemin;
        }
        maison = QFile::decodeName(utilisateur->pw_dir);
    }
    // mid(barre) starts at the slash, so the rest keeps its own separator.
    return barre < 0 ? maison : maison + chemin.mid(barre);
}

// Returns nothing on success, also when the folder already exists, and otherwise "path : system
// message".
std::optional<QString> creerDossier(const QString& dossier)
{
    std::error_code erreur;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(dossier).toStdString()), erreur);
    if (erreur) {
        return QStringLiteral("%1 : %2").arg(dossier, QString::fromLocal8Bit(erreur.message()));
    }
    return std::nullopt;
}

// A fixed pattern, whatever the app's language, to the minute in the system time zone, so names
// sort by time as plain strings.
QString horodatage(const QDateTime& date)
{
    return DateFormat::fixed(QStringLiteral("yyyy-MM-dd_HHmm"), QTimeZone::systemTimeZone()).format(date);
}

// The key is passed to ecrire for every entry. The first write failure returns at once: files
// written before it stay on disk and no commit is made.
Bilan ecrireEtCommiter(const Paquet& paquet, const QString& dossier, const QString& depot, const QString& clePublique)
{
    struct Fichier
    {
        QString nom;
        const QByteArray* donnees; // nullptr: not produced
        bool secret;               // written only encrypted
    };
    const Fichier fichiers[] = {
        {QStringLiteral("sites.json"), &paquet.sites, false},
        {QStringLiteral("coffre.json"), &paquet.acces, true},
        {QStringLiteral("Coffre-Varnetholm.pdf"), paquet.pdf ? &*paquet.pdf : nullptr, true},
        {SauvegardeComplete::nomBase, &paquet.base, false},
        {SauvegardeComplete::nomTrousseau, &paquet.trousseau, true},
        {SauvegardeComplete::nomReglages, &paquet.reglages, false},
    };
    const QDir cible(dossier);
    for (const Fichier& fichier : fichiers) {
        const QString chemin = cible.filePath(fichier.nom);
        if (fichier.secret && clePublique.isEmpty()) {
            // Neither form stays: a run of the same minute may have left one.
            QFile::remove(chemin);
            QFile::remove(chemin + QStringLiteral(".age"));
            continue;
        }
        // An absent PDF is skipped without touching the disk.
        if (!fichier.donnees) {
            continue;
        }
        const Result<void> ecrit = ecrire(*fichier.donnees, chemin, clePublique);
        if (!ecrit) {
            return {false, ecrit.errorMessage()};
        }
    }
    // The commit covers the whole repository, not only the folder just written.
    return commit(depot);
}

// After the lock check every result goes through avecVerrou, so the notice of a removed lock
// reaches the user whatever the outcome.
Bilan commit(const QString& depot)
{
    if (!QFileInfo::exists(QDir(depot).filePath(QStringLiteral(".git")))) {
        const ResultatGit init = gitCommande({QStringLiteral("init")}, depot);
        if (init.code != 0) {
            return {false, QStringLiteral("git init : ") + init.sortie};
        }
    }
    // A run killed during "git add" or "git commit" leaves git's lock behind, and git would refuse every later
    // run. Runs take turns and the app is this repository's one writer: a lock found now is stale.
    const QString verrou = QDir(depot).filePath(QStringLiteral(".git/index.lock"));
    // True only when a lock existed and was removed; one that cannot be removed stays, and git add
    // then fails with git's own message.
    const bool verrouRetire = QFileInfo::exists(verrou) && QFile::remove(verrou);
    const auto avecVerrou = [verrouRetire](Bilan bilan) {
        if (verrouRetire) {
            bilan.message += QLatin1Char('\n') + messageVerrouRetire();
        }
        return bilan;
    };
    // -A also stages deletions, such as secret files removed above.
    const ResultatGit ajout = gitCommande({QStringLiteral("add"), QStringLiteral("-A")}, depot);
    if (ajout.code != 0) {
        return avecVerrou({false, QStringLiteral("git add : ") + ajout.sortie});
    }
    const ResultatGit validation =
        gitCommande({QStringLiteral("commit"), QStringLiteral("-m"), messageCommit(QDateTime::currentDateTime())},
                    depot);
    if (validation.code != 0) {
        // "nothing to commit" is matched in any case, and the French wording as written. An
        // unchanged tree then counts as success, so the stamp is still set.
        if (text::lowercased(validation.sortie).contains(QStringLiteral("nothing to commit"))
            || validation.sortie.contains(QStringLiteral("rien à valider"))) {
            return avecVerrou({true, messageAucunChangement()});
        }
        return avecVerrou({false, QStringLiteral("git commit : ") + validation.sortie});
    }
    // Its exit code is not checked; only an empty output is replaced by "git".
    const ResultatGit hash =
        gitCommande({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")}, depot);
    return avecVerrou({true, messageEnregistree(hash.sortie.isEmpty() ? QStringLiteral("git") : hash.sortie)});
}

// Always French, with the fr_FR locale, whatever the app's language.
QString messageCommit(const QDateTime& date)
{
    return QStringLiteral("Sauvegarde du ")
           + DateFormat::pattern(QStringLiteral("d MMMM yyyy 'à' HH:mm"),
                                 QStringLiteral("fr_FR"),
                                 QTimeZone::systemTimeZone())
                 .format(date);
}

// Only paths containing "pCloud", in any case, can be refused. The nearest existing ancestor
// stands in for a folder not yet made. If it shares the home folder's volume, the drive is not
// mounted there and the backup would stay local.
bool pcloudNonMonte(const QString& destination)
{
    if (!destination.contains(QStringLiteral("pCloud"), Qt::CaseInsensitive)) {
        return false;
    }
    QString chemin = destination;
    while (!QFileInfo::exists(chemin)) {
        const QString parent = QFileInfo(chemin).path();
        if (parent == chemin) {
            break; // the root, or a name without folder
        }
        chemin = parent;
    }
    const outils::Volume volume = outils::volume();
    const std::optional<quint64> ici = volume(chemin);
    const std::optional<quint64> maison = volume(QDir::homePath());
    // When either volume is unknown the backup is refused rather than risk writing locally.
    if (!ici || !maison) {
        return true;
    }
    return *ici == *maison;
}

// If this task is destroyed before its end, the turn's destructor still calls finir, so the next
// one is not blocked.
QCoro::Task<QString> executer(store::ModelContext& context)
{
    TourDeSauvegarde tour;
    co_await tour.attendre();
    const QString message = co_await executerDansLeTour(context);
    tour.finir();
    co_return message;
}

// The four texts are French, English, Spanish and German, and pick chooses among them by the app's
// language.
QString messageSansDestination()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Choisissez d'abord un dossier de destination."),
                QStringLiteral("Choose a destination folder first."),
                QStringLiteral("Elija primero una carpeta de destino."),
                QStringLiteral("Wählen Sie zuerst einen Zielordner."));
}

QString messagePCloud()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("pCloud Drive n'est pas monté : la sauvegarde resterait sur cet ordinateur. Lancez "
                               "l'app pCloud Drive puis réessayez."),
                QStringLiteral("pCloud Drive is not mounted: the backup would stay on this computer. Launch the "
                               "pCloud Drive app and retry."),
                QStringLiteral("pCloud Drive no está montado: la copia quedaría en este ordenador. Abra la app "
                               "pCloud Drive y reintente."),
                QStringLiteral("pCloud Drive ist nicht eingebunden: Das Backup bliebe auf diesem Computer. Starten "
                               "Sie die pCloud-Drive-App und versuchen Sie es erneut."));
}

QString messageAucunChangement()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Aucun changement depuis la dernière sauvegarde."),
                QStringLiteral("No changes since the last backup."),
                QStringLiteral("Sin cambios desde la última copia."),
                QStringLiteral("Keine Änderungen seit dem letzten Backup."));
}

QString messageEnregistree(const QString& hash)
{
    const QString modele = pick(AppSettings::shared().language(),
                                QStringLiteral("Sauvegarde enregistrée : %@"),
                                QStringLiteral("Backup committed: %@"),
                                QStringLiteral("Copia registrada: %@"),
                                QStringLiteral("Backup gespeichert: %@"));
    // modele is const, so the placeholder is replaced in a copy; replace, unlike arg, reads
    // nothing in the hash as a placeholder.
    QString message = modele;
    return message.replace(QStringLiteral("%@"), hash);
}

QString messageVerrouRetire()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Un verrou git périmé (.git/index.lock), laissé par une sauvegarde interrompue, a été "
                               "retiré."),
                QStringLiteral("A stale git lock (.git/index.lock) left by an interrupted backup was removed."),
                QStringLiteral("Se ha retirado un bloqueo git obsoleto (.git/index.lock) dejado por una copia "
                               "interrumpida."),
                QStringLiteral("Eine veraltete git-Sperre (.git/index.lock) einer abgebrochenen Sicherung wurde "
                               "entfernt."));
}

QString messageSansCle()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Sans clé publique age, le coffre, le trousseau et le PDF n'ont pas été sauvegardés : "
                               "indiquez la clé dans Réglages, section Sauvegarde chiffrée."),
                QStringLiteral("Without an age public key, the vault, the keychain and the PDF were not backed up: "
                               "enter the key in Settings, Encrypted backup section."),
                QStringLiteral("Sin clave pública age, la caja fuerte, el llavero y el PDF no se han guardado: "
                               "indique la clave en Ajustes, sección Copia de seguridad cifrada."),
                QStringLiteral("Ohne öffentlichen age-Schlüssel wurden Tresor, Schlüsselbund und PDF nicht gesichert: "
                               "Tragen Sie den Schlüssel unter Einstellungen, Abschnitt Verschlüsseltes Backup, ein."));
}
} // namespace SauvegardeGit
