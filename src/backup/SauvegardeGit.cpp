/*
 * Runs the backup's two outside tools as child processes and keeps their locations. gitCommande
 * starts git in a given folder with the environment from gitEnvironnement, and reports both a
 * failure to start and a crash as status 1. chiffrerAge finds age through cheminAge and passes the
 * data through it for one recipient. Both turn tool output into text through sauvegardeTexteOutil.
 * The git path, the age candidates and the device lookup are overrides guarded by one mutex; each
 * falls back to a built-in default until it is replaced, and retablir clears all three.
 */
#include "backup/SauvegardeGit.h"

#include "model/AppSettings.h"
#include "model/Language.h"
#include "platform/process/ChildProcess.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <sys/stat.h>

namespace SauvegardeGit
{
namespace
{
// Put into the git environment only when GIT_AUTHOR_NAME is not already set; the committer then
// copies whatever the author ends up being.
const QString gitAuteurParDefaut = QStringLiteral("Varnetholm");
// Only used when the environment names no author; a reserved domain, so it can never reach anybody.
const QString gitAdresseParDefaut = QStringLiteral("sauvegarde@varnetholm.invalid");

// Guards the three overrides below, which the tool functions read from any thread; an empty
// optional or an empty function means the default applies.
QMutex s_outilsMutex;
std::optional<QString> s_cheminGit;
std::optional<QStringList> s_candidatsAge;
outils::Volume s_volume;

// The device number of the file system holding the path, taken from stat's st_dev; nothing when
// stat fails, for example on a path that does not exist.
std::optional<quint64> sauvegardeVolumeParDefaut(const QString& chemin)
{
    struct stat etat = {};
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0) {
        return std::nullopt;
    }
    return quint64(etat.st_dev);
}

QString gitCheminParDefaut()
{
    return QStringLiteral("/usr/bin/git");
}

QStringList ageCandidatsParDefaut()
{
    return {QStringLiteral("/opt/homebrew/bin/age"),
            QStringLiteral("/usr/local/bin/age"),
            QStringLiteral("/usr/bin/age")};
}

// Tool output as text: "" when the bytes are not UTF-8, rather than a text with replacement characters.
QString sauvegardeTexteOutil(const QByteArray& octets)
{
    // Decodes the whole buffer at once, so an invalid sequence anywhere sets the error flag
    // checked below. ConvertInitialBom keeps a leading byte order mark as a character instead of
    // dropping it.
    QStringDecoder decodeur(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString texte = decodeur.decode(octets);
    if (decodeur.hasError()) {
        return {};
    }
    return text::trimmingWhiteSpaceAndLineBreaks(texte);
}

QProcessEnvironment gitEnvironnement()
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (!environnement.contains(QStringLiteral("GIT_AUTHOR_NAME"))) {
        environnement.insert(QStringLiteral("GIT_AUTHOR_NAME"), gitAuteurParDefaut);
    }
    if (!environnement.contains(QStringLiteral("GIT_AUTHOR_EMAIL"))) {
        environnement.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), gitAdresseParDefaut);
    }
    // The committer is always the author: an outside committer name would make the history lie about who
    // wrote the backups.
    environnement.insert(QStringLiteral("GIT_COMMITTER_NAME"), environnement.value(QStringLiteral("GIT_AUTHOR_NAME")));
    environnement.insert(QStringLiteral("GIT_COMMITTER_EMAIL"),
                         environnement.value(QStringLiteral("GIT_AUTHOR_EMAIL")));
    return environnement;
}
} // namespace

ResultatGit gitCommande(const QStringList& arguments, const QString& dossier)
{
    childProcess::Options options;
    options.workingDirectory = dossier;
    options.environment = gitEnvironnement();
    options.mergeOutput = true;
    // mergeOutput gives a single stream, so a git error message lands in the same text as git's
    // normal output.
    const childProcess::Outcome issue = childProcess::run(outils::cheminGit(), arguments, options);
    if (!issue.started) {
        return {1, issue.startError};
    }
    // A crash has no usable exit status, so it is reported as 1, like a failure to start; the
    // output gathered before the crash is still returned.
    const int code = issue.crashed ? 1 : issue.exitCode;
    return {code, sauvegardeTexteOutil(issue.output)};
}

std::optional<QString> cheminAge()
{
    const QStringList candidats = outils::candidatsAge();
    // The candidates are checked in their listed order at every call, so an age installed after
    // launch is found. A folder or a non-executable file at a candidate path is skipped.
    for (const QString& candidat : candidats) {
        const QFileInfo fichier(candidat);
        if (fichier.isFile() && fichier.isExecutable()) {
            return candidat;
        }
    }
    return std::nullopt;
}

Result<QByteArray> chiffrerAge(const QByteArray& donnees, const QString& cle)
{
    const std::optional<QString> age = cheminAge();
    if (!age) {
        return ErreurSauvegarde{messageAgeIntrouvable()};
    }
    childProcess::Options options;
    options.input = donnees;
    // The recipient is passed as one argument with no check, and the data goes to age through
    // options.input.
    const childProcess::Outcome issue = childProcess::run(*age, {QStringLiteral("-r"), cle}, options);
    if (!issue.started) {
        return Error{issue.startError};
    }
    // An age file is never empty: an empty output is a failure even with status 0.
    if (!issue.crashed && issue.exitCode == 0 && !issue.output.isEmpty()) {
        return issue.output;
    }
    // Reached on a crash, a nonzero status or an empty output. issue.error is used here because
    // this call does not merge the error stream into the output.
    return ErreurSauvegarde{messageEchecAge(issue.error)};
}

QString messageAgeIntrouvable()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("L'outil « age » est introuvable (brew install age)."),
                QStringLiteral("The “age” tool was not found (brew install age)."),
                QStringLiteral("No se encuentra la herramienta «age» (brew install age)."),
                QStringLiteral("Das Werkzeug „age“ wurde nicht gefunden (brew install age)."));
}

QString messageEchecAge(const QByteArray& erreurStandard)
{
    return QStringLiteral("age : ") + sauvegardeTexteOutil(erreurStandard);
}

namespace outils
{
QString cheminGit()
{
    QMutexLocker verrou(&s_outilsMutex);
    // Copies the value while holding the lock, so a concurrent remplacerCheminGit cannot change it
    // halfway through the read.
    return s_cheminGit.value_or(gitCheminParDefaut());
}

void remplacerCheminGit(const QString& chemin)
{
    QMutexLocker verrou(&s_outilsMutex);
    s_cheminGit = chemin;
}

QStringList candidatsAge()
{
    QMutexLocker verrou(&s_outilsMutex);
    return s_candidatsAge.value_or(ageCandidatsParDefaut());
}

void remplacerCandidatsAge(const QStringList& candidats)
{
    QMutexLocker verrou(&s_outilsMutex);
    s_candidatsAge = candidats;
}

Volume volume()
{
    QMutexLocker verrou(&s_outilsMutex);
    // An installed override wins; otherwise the plain function sauvegardeVolumeParDefaut is
    // wrapped in a Volume.
    if (s_volume) {
        return s_volume;
    }
    return &sauvegardeVolumeParDefaut;
}

void remplacerVolume(Volume volume)
{
    QMutexLocker verrou(&s_outilsMutex);
    s_volume = std::move(volume);
}

void retablir()
{
    QMutexLocker verrou(&s_outilsMutex);
    s_cheminGit.reset();
    s_candidatsAge.reset();
    // An empty function restores the default, because volume() returns s_volume only when it is
    // set.
    s_volume = nullptr;
}
} // namespace outils
} // namespace SauvegardeGit
