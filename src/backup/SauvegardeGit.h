#pragma once

#include "model/Language.h"
#include "platform/Result.h"
#include "vault/pdf/VaultPDF.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Credential;

namespace store
{
class ModelContext;
}

// The full backup: one dated folder of the git repository "Coffre" under the user's backup folder, holding
// the readable exports of the sites and of the vault, the vault's PDF, a snapshot of the database, the
// keychain items and the settings, each file encrypted by age for the user's public key, and one commit per
// run. Also the backup's outside tools: git keeps the history of the backups, age encrypts each backup file.
// The tool functions block the calling thread until their child process has ended and may be called from
// any thread; the run hands them to a worker.
namespace SauvegardeGit
{
// BEGIN the backup run

/// One site in "sites.json".
struct ExportSite
{
    QString nom;
    QString url;
    QString admin;
    QString technologie;
    QString groupe; // "" without a group
    QString notes;
    QString compteWP;
    QString groupeCouleur; // "" without a group
    QString gaProperty;
    qint64 contentKindRaw = 0;
    bool surveille = true;
    qint64 codeAttendu = 200;

    /// The JSON object, keys in ascending order.
    QJsonObject json() const;
};

/// One vault entry in "coffre.json", with its two secrets. The labels are in the interface language of the
/// backup; the raw values carry the values themselves.
struct ExportAcces
{
    QString uid;
    QString nature;
    QString libelle;
    QString identifiant;
    QString serveur;
    qint64 port = 0;
    QString baseDeDonnees;
    QString clePublique;
    QString partenaire;
    QString sousTypeGoogle; // "" unless a Google entry
    QString typeOAuth;      // "" unless a Google OAuth client
    QString role;           // "" unless a site access
    QString fournisseurIA;  // "" unless an AI key
    QString site;           // "<name> — <host>" of the linked site, "" when none
    QString notes;
    QString motDePasse; // read from the keychain by lireSecrets
    QString clePrivee;
    qint64 natureRaw = 0;
    qint64 googleTypeRaw = 0;
    qint64 oauthTypeRaw = 0;
    qint64 accessRoleRaw = 0;
    qint64 aiProviderRaw = 0;
    QString siteHote;
    QString projetGoogle;
    QString uriRedirection;
    qint64 natureBaseRaw = 0;
    QString comptesBase;
    qint64 reseauRaw = 0;
    QString urlConnexion;
    QString nomAffiche;
    QString emailCompte;
    QString groupes;
    QString idSurSite;
    std::optional<QDateTime> inscritLe; // no key when absent

    /// The JSON object, keys in ascending order: 33 keys, 34 with a join date (seconds since 2001).
    QJsonObject json() const;
};

/// The records of both exports, read from the store on the GUI thread. The secrets of `acces` are not read
/// yet (lireSecrets does it, on the backup's worker).
struct DonneesExport
{
    QList<ExportSite> sites;        // by host of the address, code-point order, stable
    QList<ExportAcces> acces;       // by uid, code-point order, stable
    QList<Credential*> credentials; // in the order of `acces`, for the PDF
};

/// The exports' records from every site and vault entry of `context`, labels in `langue`. GUI thread.
DonneesExport donneesExport(store::ModelContext& context, Language langue);

/// Fills the password, then the private key, of each record from the keychain; `fiches` are the same
/// entries in the same order (their keychain accounts). Returns the accounts among `comptes` (the keychain's
/// listing) whose item could not be read: their secret stays empty. Any thread.
QStringList lireSecrets(QList<ExportAcces>& acces, const QList<VaultPDF::Fiche>& fiches, const QStringList& comptes);

/// The JSON text of an export: one pretty-printed array of objects.
QByteArray json(const QList<ExportSite>& sites);
QByteArray json(const QList<ExportAcces>& acces);

/// Everything a run reads on the GUI thread, in plain copies that a worker can use: the model objects and the
/// interface language. The context is saved while reading, so that the snapshot taken afterwards holds what
/// the screens show.
struct Releve
{
    QList<ExportSite> sites;
    QList<ExportAcces> acces;      // without their secrets
    QList<VaultPDF::Fiche> fiches; // the same entries, for their secrets and the PDF
    bool avecSecrets = true;       // false: no key, so the vault, keychain and PDF are left out
    Language langue = Language::fr;
    QString horodatagePDF; // the PDF's header stamp
    QString base;          // the live store, snapshotted on the worker
    QByteArray reglages;   // "reglages.plist"
};

/// Reads the run's data on the GUI thread. `avecSecrets` false leaves the vault entries out.
Releve relever(store::ModelContext& context, bool avecSecrets);

/// The in-memory contents of one backup, all plain; encryption happens at writing.
struct Paquet
{
    QByteArray sites;
    QByteArray acces;
    std::optional<QByteArray> pdf; // absent when the PDF could not be drawn
    QByteArray base;
    QByteArray trousseau;
    QByteArray reglages;
    QStringList illisibles; // keychain accounts listed but unreadable: missing from the vault and keychain files
};

/// The six contents from what was read: the secrets, both JSON texts, the PDF, the checked and compressed
/// snapshot of the live store, the keychain items and the settings. Without secrets, "coffre.json", the PDF and
/// "trousseau.json" stay empty, and the keychain is not read. The first failure ends it, a keychain that cannot
/// be listed among them. Any thread but the GUI thread (it blocks).
Result<Paquet> collecter(const Releve& releve);

/// Stores one file of a dated folder by the ".age" rule: with a key, only "<fichier>.age" holding the age
/// encryption of `donnees` (a plain form left there goes); without, the plain file (an ".age" form left
/// there goes). Written whole or not at all, readable and writable by the user only. An encryption failure
/// is returned before anything is written or removed; a write failure is returned too.
Result<void> ecrire(const QByteArray& donnees, const QString& fichier, const QString& clePublique);

/// The path of the most recent dated folder of the repository folder `chemin` (the greatest name not
/// beginning with "."), or nothing.
std::optional<QString> dernierDossier(const QString& chemin);

/// The outcome of the writing and committing: whether the backup stands, and the message for the user.
struct Bilan
{
    bool reussi = false;
    QString message;
};

/// Writes the files of `paquet` into the dated folder `dossier` in their order, then commits the repository
/// `depot`. Without a key only "sites.json", the database and the settings are written, and any form of the
/// three secret-bearing files left in the folder goes. Blocks; any thread but the GUI thread.
Bilan ecrireEtCommiter(const Paquet& paquet, const QString& dossier, const QString& depot, const QString& clePublique);

/// Initialises the repository when needed, stages everything and commits with the French date; an
/// unchanged tree is a success with the no-change message. A ".git/index.lock" found there is stale (the app
/// is the one writer of this repository and runs its git one at a time): it is removed, and the message says
/// so. Blocks; any thread but the GUI thread.
Bilan commit(const QString& depot);

/// "Sauvegarde du 7 mars 2025 à 09:15": the commit message, French in every interface language, in the
/// system's time zone.
QString messageCommit(const QDateTime& date);

/// The folder as the user wrote it, with a leading "~" (the home folder) or "~name" (that user's) expanded;
/// anything else stays as written.
QString developperTilde(const QString& chemin);

/// Creates the folder and its missing parents; the folder and the system's words when it cannot.
std::optional<QString> creerDossier(const QString& dossier);

/// "2025-03-07_0915": the name of a dated backup folder, in the system's time zone.
QString horodatage(const QDateTime& date);

/// Whether the destination must be refused because it lies in a pCloud Drive that is not mounted: its path
/// names pCloud (any case) and its nearest existing folder is on the home folder's device (or a device
/// cannot be read).
bool pcloudNonMonte(const QString& destination);

/// The whole run: checks the destination, reads the store, then collects, writes, encrypts and commits on
/// one worker, and stamps "vrn.lastBackupAt" on success. Returns the message to show; never throws. It takes
/// the turn of the backups and restores (TourDeSauvegarde): started while another one works, it waits for its
/// end. GUI thread.
QCoro::Task<QString> executer(store::ModelContext& context);

/// The same run, for a caller that holds the turn already.
QCoro::Task<QString> executerDansLeTour(store::ModelContext& context);

/// The messages of the run, in the interface language.
QString messageSansDestination();
QString messagePCloud();
QString messageAucunChangement();
QString messageEnregistree(const QString& hash);
/// The line added to the message of a run made without an age public key.
QString messageSansCle();
/// The line added to the message of a run that removed a stale git lock.
QString messageVerrouRetire();

// END the backup run

// BEGIN the outside tools

/// The error of the backup: one message, shown to the user unchanged.
using ErreurSauvegarde = Error;

/// What a git run gave: its exit status (1 when git could not be started) and everything it wrote on its
/// standard output and error together, trimmed of white space and line breaks ("" when it is not UTF-8; the
/// system's description when git could not be started).
struct ResultatGit
{
    int code = 1;
    QString sortie;
};

/// Runs git with `arguments` in the folder `dossier`, in the app's environment whose author is kept when set
/// (else the app's own name and address) and whose committer is always the author. Never fails otherwise
/// than through the result.
ResultatGit gitCommande(const QStringList& arguments, const QString& dossier);

/// The path of age: the first executable file among the candidates, looked up at every call; nothing when
/// none is.
std::optional<QString> cheminAge();

/// `donnees` encrypted by age for the recipient `cle` (passed unchanged). Fails with the age-not-found
/// message before starting anything when age is missing, with "age : " and age's own words when it fails or
/// writes nothing, with the system's description when it cannot be started.
Result<QByteArray> chiffrerAge(const QByteArray& donnees, const QString& cle);

/// "L'outil « age » est introuvable (brew install age)." in the interface language.
QString messageAgeIntrouvable();

/// "age : " followed by what age wrote on its standard error, trimmed (not translated).
QString messageEchecAge(const QByteArray& erreurStandard);

/// The tools' locations. The app uses the defaults; a test points them at its own folders.
namespace outils
{
/// "/usr/bin/git".
QString cheminGit();
void remplacerCheminGit(const QString& chemin);

/// "/opt/homebrew/bin/age", "/usr/local/bin/age", "/usr/bin/age", in this order.
QStringList candidatsAge();
void remplacerCandidatsAge(const QStringList& candidats);

/// The device of a path (its file system); nothing when it cannot be read. The app reads it from the file
/// system; a test tells its own.
using Volume = std::function<std::optional<quint64>(const QString& chemin)>;
Volume volume();
void remplacerVolume(Volume volume);

/// Back to the defaults.
void retablir();
} // namespace outils

// END the outside tools
} // namespace SauvegardeGit
