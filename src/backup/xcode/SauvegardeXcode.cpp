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
#include <QUuid>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace SauvegardeXcode
{
namespace
{
const QString xcodeNomDossier = QStringLiteral("Xcode");
const QString xcodeMessageWIP = QStringLiteral("sauvegarde auto (WIP éphémère)");

// The end of the last Xcode run started: the next one waits for it. GUI thread only.
QFuture<void> s_finDerniereSauvegardeXcode;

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

    int sauvegardes = 0;
    QStringList echecs;
    for (const QString& nom : depots) {
        const std::optional<QString> erreur = sauvegarderDepot(QDir(projets).filePath(nom), dossier, cle);
        if (erreur) {
            echecs.append(nom + QStringLiteral(" : ") + *erreur);
        } else {
            ++sauvegardes;
        }
    }
    const QString compte = messageCompte(sauvegardes);
    if (echecs.isEmpty()) {
        return {compte, true};
    }
    return {compte + QStringLiteral(" — ") + echecs.join(QStringLiteral(" · ")), false};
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
    TourDeSauvegarde tour(s_finDerniereSauvegardeXcode);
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

std::optional<QString> sauvegarderDepot(const QString& depot, const QString& dossier, const QString& cle)
{
    CommitEphemere ephemere(depot);
    if (!xcodeGit(depot, {QStringLiteral("status"), QStringLiteral("--porcelain")}).sortie.isEmpty()) {
        ephemere.faire();
    }
    const QString nom = QFileInfo(depot).fileName();
    const QString temporaire =
        QDir(QDir::tempPath())
            .filePath(nom + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                      + QStringLiteral(".bundle"));

    std::optional<QString> erreur;
    const SauvegardeGit::ResultatGit bundle =
        xcodeGit(depot, {QStringLiteral("bundle"), QStringLiteral("create"), temporaire, QStringLiteral("--all")});
    if (bundle.code != 0) {
        erreur = QStringLiteral("bundle : ") + bundle.sortie;
    } else if (const Result<QByteArray> clair = files::readAll(temporaire); !clair) {
        erreur = clair.errorMessage();
    } else if (const Result<QByteArray> chiffre = SauvegardeGit::chiffrerAge(*clair, cle); !chiffre) {
        erreur = chiffre.errorMessage();
    } else if (const Result<void> ecrit =
                   files::writeAtomically(QDir(dossier).filePath(nom + QStringLiteral(".bundle.age")), *chiffre);
               !ecrit) {
        erreur = ecrit.errorMessage();
    }
    QFile::remove(temporaire);
    ephemere.defaire();
    return erreur;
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
