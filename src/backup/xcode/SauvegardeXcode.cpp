// The Xcode repositories as encrypted bundles: the listing, the git commands, the encryption and the writing
// run on one worker, one repository after the other; only the stamp of a full success comes back to the GUI
// thread.
#include "backup/xcode/SauvegardeXcode.h"

#include "backup/SauvegardeGit.h"
#include "backup/TourDeSauvegarde.h"
#include "model/AppSettings.h"
#include "model/Language.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/text/dates/Dates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace SauvegardeXcode
{
namespace
{
const QString xcodeNomDossier = QStringLiteral("Xcode");
const QString xcodeMessageWIP = QStringLiteral("sauvegarde auto (WIP éphémère)");
const QString xcodePrefixeDossierBundle = QStringLiteral("sauvegarde-xcode-");

struct BilanXcode
{
    QString message;
    bool toutSauvegarde = false; // every repository saved: the run is stamped
};

SauvegardeGit::ResultatGit xcodeGit(const QString& depot, const QStringList& arguments)
{
    return SauvegardeGit::gitCommande(arguments, depot);
}

// The entries of the projects folder holding something named ".git" (a folder, or the file of a linked
// worktree), hidden ones included, in plain order of their names. A folder that cannot be read has none.
QStringList xcodeDepots(const QString& projets)
{
    const QDir dossier(projets);
    QStringList noms =
        dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    noms.erase(std::remove_if(noms.begin(),
                              noms.end(),
                              [&dossier](const QString& nom) {
                                  return !QFileInfo::exists(dossier.filePath(nom) + QStringLiteral("/.git"));
                              }),
               noms.end());
    std::stable_sort(noms.begin(), noms.end(), &text::lessThan);
    return noms;
}

// The temporary commit of a repository's uncommitted work, undone however its turn ends.
class CommitEphemere
{
    Q_DISABLE_COPY_MOVE(CommitEphemere)

public:
    explicit CommitEphemere(const QString& depot)
        : m_depot(depot)
    { }
    ~CommitEphemere()
    {
        defaire();
    }

    void faire()
    {
        // A repository without any commit yet has an unborn branch: the temporary commit is then its root,
        // which "HEAD~1" cannot undo.
        m_avaitUnCommit =
            xcodeGit(
                m_depot,
                {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")})
                .code
            == 0;
        const bool indexe = xcodeGit(m_depot, {QStringLiteral("add"), QStringLiteral("-A")}).code == 0;
        m_fait =
            xcodeGit(m_depot, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), xcodeMessageWIP})
                .code
            == 0;
        if (indexe && !m_fait) {
            // A refused commit (a hook, a signing key) would leave the whole work staged: the index goes back
            // to HEAD, as after a temporary commit undone.
            xcodeGit(m_depot, {QStringLiteral("reset"), QStringLiteral("-q")});
        }
    }

    // A mixed reset: the branch and HEAD as they were, the work back in the working files, none of it staged.
    void defaire()
    {
        if (!m_fait) {
            return;
        }
        m_fait = false;
        if (m_avaitUnCommit) {
            xcodeGit(m_depot, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("HEAD~1")});
            return;
        }
        // The branch goes back to unborn, its files untracked.
        xcodeGit(m_depot, {QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("HEAD")});
        xcodeGit(m_depot, {QStringLiteral("reset"), QStringLiteral("-q")});
    }

private:
    QString m_depot;
    bool m_avaitUnCommit = true;
    bool m_fait = false;
};

// What a repository is in the middle of, read in its own git folder (a linked worktree has its own): a merge,
// a cherry-pick, a revert or a rebase stopped for the user, or another git holding its index. Such a
// repository's index and HEAD are the user's work in progress and are never touched.
std::optional<QString> xcodeOccupation(const QString& depot)
{
    const SauvegardeGit::ResultatGit dossierGit =
        xcodeGit(depot, {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")});
    if (dossierGit.code != 0 || dossierGit.sortie.isEmpty()) {
        return std::nullopt; // not a repository git can read: the bundle says why
    }
    const QDir git(dossierGit.sortie);
    const Language langue = AppSettings::shared().language();
    if (QFileInfo::exists(git.filePath(QStringLiteral("index.lock")))) {
        return messageVerrouDepot(langue);
    }
    const struct
    {
        const char* marque;
        QString operation;
    } operations[] = {
        {"MERGE_HEAD",
         pick(langue,
              QStringLiteral("fusion"),
              QStringLiteral("merge"),
              QStringLiteral("fusión"),
              QStringLiteral("Merge"))},
        {"CHERRY_PICK_HEAD", QStringLiteral("cherry-pick")},
        {"REVERT_HEAD", QStringLiteral("revert")},
        {"rebase-merge", QStringLiteral("rebase")},
        {"rebase-apply", QStringLiteral("rebase")},
    };
    for (const auto& operation : operations) {
        if (QFileInfo::exists(git.filePath(QLatin1String(operation.marque)))) {
            return messageOperationEnCours(operation.operation, langue);
        }
    }
    return std::nullopt;
}

// A folder of the app's own, readable by the user only, for the plain bundle of one repository: the whole
// history in clear never lies in the shared temporary folder. Removed with what it holds however the turn ends.
// Folders that a crash left behind are removed by the next run.
class DossierBundle
{
    Q_DISABLE_COPY_MOVE(DossierBundle)

public:
    DossierBundle()
        : m_dossier(QDir(files::appFolder()).filePath(xcodePrefixeDossierBundle + QStringLiteral("XXXXXX")))
    { }

    // Created 0700 by mkdtemp, whatever the umask.
    bool valide() const
    {
        return m_dossier.isValid();
    }
    QString erreur() const
    {
        return m_dossier.errorString();
    }
    QString chemin(const QString& nom) const
    {
        return m_dossier.filePath(nom);
    }

private:
    QTemporaryDir m_dossier;
};

void xcodeRetirerDossiersLaisses()
{
    const QDir app(files::appFolder());
    const QStringList laisses =
        app.entryList({xcodePrefixeDossierBundle + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& nom : laisses) {
        QDir(app.filePath(nom)).removeRecursively();
    }
}

BilanXcode xcodeTravail(const QString& destination, const QString& cle, const QString& dossierXcode)
{
    const QString racine = SauvegardeGit::developperTilde(destination);
    if (SauvegardeGit::pcloudNonMonte(racine)) {
        return {SauvegardeGit::messagePCloud(), false};
    }
    const QString dossier =
        QDir(QDir(racine).filePath(xcodeNomDossier)).filePath(SauvegardeGit::horodatage(QDateTime::currentDateTime()));
    const QString projets = SauvegardeGit::developperTilde(dossierXcode);
    const QStringList depots = xcodeDepots(projets);
    if (depots.isEmpty()) {
        return {SauvegardeGit::messageAucunChangement(), false};
    }
    if (const std::optional<QString> echec = SauvegardeGit::creerDossier(dossier)) {
        return {*echec, false};
    }

    // The app folder is the user's alone: the plain bundles are made there. A failure shows at each bundle.
    files::ensurePrivateFolder(files::appFolder());
    xcodeRetirerDossiersLaisses();

    int sauvegardes = 0;
    bool echec = false;
    QStringList textes; // a failure, or what was left out of a saved repository, in the repositories' order
    for (const QString& nom : depots) {
        const IssueDepot issue = sauvegarderDepot(QDir(projets).filePath(nom), dossier, cle);
        if (issue.erreur) {
            echec = true;
            textes.append(nom + QStringLiteral(" : ") + *issue.erreur);
            continue;
        }
        ++sauvegardes;
        if (issue.remarque) {
            textes.append(nom + QStringLiteral(" : ") + *issue.remarque);
        }
    }
    const QString compte = messageCompte(sauvegardes);
    if (textes.isEmpty()) {
        return {compte, true};
    }
    return {compte + QStringLiteral(" — ") + textes.join(QStringLiteral(" · ")), !echec};
}

QCoro::Task<QString> xcodeExecuterSeul(QString destination, QString clePublique, QString dossierXcode)
{
    if (text::trimmingWhiteSpace(destination).isEmpty()) {
        // An empty folder would put the bundles wherever the app happens to run from.
        co_return SauvegardeGit::messageSansDestination();
    }
    // A key pasted with its line break would make age refuse every repository as a malformed recipient.
    const QString cle = text::trimmingWhiteSpaceAndLineBreaks(clePublique);
    QFuture<BilanXcode> travail = QtConcurrent::run(xcodeTravail, destination, cle, dossierXcode);
    const BilanXcode bilan = co_await travail;
    if (bilan.toutSauvegarde) {
        AppSettings::shared().setLastXcodeBackupAt(dates::secondsSince1970(QDateTime::currentDateTimeUtc()));
    }
    co_return bilan.message;
}
} // namespace

QCoro::Task<QString> executer(QString destination, QString clePublique, QString dossierXcode)
{
    TourDeSauvegarde tour;
    co_await tour.attendre();
    const QString message = co_await xcodeExecuterSeul(destination, clePublique, dossierXcode);
    tour.finir();
    co_return message;
}

bool configuree()
{
    const AppSettings& reglages = AppSettings::shared();
    return !text::trimmingWhiteSpace(reglages.backupDir()).isEmpty()
           && !text::trimmingWhiteSpace(reglages.agePublicKey()).isEmpty();
}

IssueDepot sauvegarderDepot(const QString& depot, const QString& dossier, const QString& cle)
{
    IssueDepot issue;
    CommitEphemere ephemere(depot);
    issue.remarque = xcodeOccupation(depot);
    // A busy repository keeps its index and HEAD as they are: its bundle holds the committed history only.
    if (!issue.remarque
        && !xcodeGit(depot, {QStringLiteral("status"), QStringLiteral("--porcelain")}).sortie.isEmpty()) {
        ephemere.faire();
    }
    const QString nom = QFileInfo(depot).fileName();
    const DossierBundle prive;
    if (!prive.valide()) {
        issue.erreur = QStringLiteral("bundle : ") + prive.erreur();
        return issue;
    }
    const QString temporaire = prive.chemin(nom + QStringLiteral(".bundle"));

    const SauvegardeGit::ResultatGit bundle =
        xcodeGit(depot, {QStringLiteral("bundle"), QStringLiteral("create"), temporaire, QStringLiteral("--all")});
    if (bundle.code != 0) {
        issue.erreur = QStringLiteral("bundle : ") + bundle.sortie;
    } else if (const Result<QByteArray> clair = files::readAll(temporaire); !clair) {
        issue.erreur = clair.errorMessage();
    } else if (const Result<QByteArray> chiffre = SauvegardeGit::chiffrerAge(*clair, cle); !chiffre) {
        issue.erreur = chiffre.errorMessage();
    } else if (const Result<void> ecrit =
                   files::writeAtomically(QDir(dossier).filePath(nom + QStringLiteral(".bundle.age")),
                                          *chiffre,
                                          files::Rights::ownerOnlyWherever);
               !ecrit) {
        issue.erreur = ecrit.errorMessage();
    }
    QFile::remove(temporaire);
    ephemere.defaire();
    if (issue.erreur) {
        issue.remarque.reset();
    }
    return issue;
}

QString messageOperationEnCours(const QString& operation, Language langue)
{
    return pick(langue,
                QStringLiteral("%1 en cours, seul l'historique validé est sauvegardé"),
                QStringLiteral("%1 in progress, only the committed history was saved"),
                QStringLiteral("%1 en curso, solo se ha guardado el historial confirmado"),
                QStringLiteral("%1 läuft, nur der festgeschriebene Verlauf wurde gesichert"))
        .arg(operation);
}

QString messageVerrouDepot(Language langue)
{
    return pick(langue,
                QStringLiteral("verrou « .git/index.lock » présent, laissé en place : seul l'historique validé est "
                               "sauvegardé"),
                QStringLiteral("lock “.git/index.lock” present, left in place: only the committed history was saved"),
                QStringLiteral("bloqueo «.git/index.lock» presente, dejado en su sitio: solo se ha guardado el "
                               "historial confirmado"),
                QStringLiteral("Sperre „.git/index.lock“ vorhanden, belassen: nur der festgeschriebene Verlauf wurde "
                               "gesichert"));
}

QString messageCompte(int nombre)
{
    QString modele = pick(AppSettings::shared().language(),
                          QStringLiteral("%d dépôts sauvegardés (bundles chiffrés)"),
                          QStringLiteral("%d repositories backed up (encrypted bundles)"),
                          QStringLiteral("%d repositorios guardados (bundles cifrados)"),
                          QStringLiteral("%d Repositories gesichert (verschlüsselte Bundles)"));
    return modele.replace(QStringLiteral("%d"), QString::number(nombre));
}
} // namespace SauvegardeXcode
