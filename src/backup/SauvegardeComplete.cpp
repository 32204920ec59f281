/*
 * Computes the app folder's fixed paths once and produces the three parts of a full backup: a
 * compressed database snapshot, the keychain as JSON, and the settings as a property list. The
 * database part goes through instantane, which copies the store with VACUUM INTO into a private
 * temporary file. estBaseVarnetholm then checks that copy with a read-only connection of its own
 * before it is read and deflated. The keychain part lists the accounts, loads each one and records
 * the unreadable ones; elementsTrousseau reads such JSON back. The message functions give their
 * text in the interface language.
 */
#include "backup/SauvegardeComplete.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/Language.h"
#include "platform/compression/Deflate.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/text/json/Json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <optional>
#include <sqlite3.h>

namespace SauvegardeComplete
{
namespace
{
// Joins a Latin-1 file name to dossierApp(); each path function below keeps its result in a
// static.
QString completeDansDossierApp(const char* nom)
{
    return QDir(dossierApp()).filePath(QString::fromLatin1(nom));
}

// A read-only connection of its own beside the store's, on the default VFS; nullptr when it cannot open.
sqlite3* completeOuvrirLecture(const QString& chemin)
{
    sqlite3* base = nullptr;
    // SQLite may hand back a handle even when the open fails, so it is closed before returning
    // nullptr; closing a null handle does nothing.
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(base);
        return nullptr;
    }
    return base;
}

// The single text value of a query; nothing when the prepare or the step fails, there is no row, or the
// value is NULL.
std::optional<QString> completeValeur(sqlite3* base, const char* requete)
{
    sqlite3_stmt* instruction = nullptr;
    std::optional<QString> valeur;
    if (sqlite3_prepare_v2(base, requete, -1, &instruction, nullptr) == SQLITE_OK
        && sqlite3_step(instruction) == SQLITE_ROW) {
        // sqlite3_column_text gives null for a NULL value, which leaves valeur empty.
        if (const unsigned char* texte = sqlite3_column_text(instruction, 0)) {
            valeur = QString::fromUtf8(reinterpret_cast<const char*>(texte));
        }
    }
    // Finalized on every path; finalizing the null statement left by a failed prepare does
    // nothing.
    sqlite3_finalize(instruction);
    return valeur;
}

} // namespace

QString dossierApp()
{
    // A function-local static: computed on the first call, then the same string on every later
    // one.
    static const QString dossier = files::appFolder();
    return dossier;
}

QString baseActive()
{
    static const QString chemin = completeDansDossierApp("Varnetholm.store");
    return chemin;
}

QString archives()
{
    static const QString chemin = completeDansDossierApp("Archives");
    return chemin;
}

QString baseEnAttente()
{
    static const QString chemin = completeDansDossierApp("restauration-en-attente.store");
    return chemin;
}

QString rapport()
{
    static const QString chemin = completeDansDossierApp("restauration-rapport.txt");
    return chemin;
}

Result<QByteArray> donneesBase(store::ModelContext& context)
{
    // The save path reports a refusal itself; the snapshot then holds what was saved last.
    static_cast<void>(VRN_ENREGISTRER(context));
    return donneesInstantane(baseActive());
}

Result<QByteArray> donneesInstantane(const QString& source)
{
    // A fresh UUID per call keeps two exports running at once from sharing a snapshot file.
    const QString temporaire = QDir(QDir::tempPath())
                                   .filePath(QStringLiteral("varnetholm-%1.sqlite")
                                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    const files::RemoveOnExit nettoyage(temporaire); // the snapshot goes however the export ends
    const Result<void> copie = instantane(source, temporaire);
    if (!copie) {
        return copie.error();
    }
    // The snapshot is checked, not the live store, so the bytes compressed are exactly the ones
    // verified.
    if (!estBaseVarnetholm(temporaire)) {
        return Erreur{messageBaseIllisible()};
    }
    const Result<QByteArray> octets = files::readAll(temporaire);
    if (!octets) {
        return octets.error();
    }
    // The whole snapshot is held in memory before it is compressed.
    return compression::deflateRaw(*octets);
}

Result<void> instantane(const QString& source, const QString& destination, int attenteMs)
{
    // Whatever is at destination is cleared first, so that a new private empty file can be created
    // there.
    QFile::remove(destination);
    // VACUUM INTO writes into an existing empty file as it is: made first, the copy is the user's alone from
    // its first byte (SQLite would create it readable by everyone), and nothing planted at the path is used.
    const Result<void> vide = files::writeNewPrivateFile(destination, {});
    if (!vide) {
        return Erreur{QStringLiteral("SQLite : ") + vide.errorMessage()};
    }

    sqlite3* base = nullptr;
    if (sqlite3_open_v2(source.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message is read before the close, because it belongs to the handle.
        const QString message = QString::fromUtf8(sqlite3_errmsg(base));
        sqlite3_close(base);
        // The empty file made above is removed on each failure, so a failed copy leaves nothing at
        // destination.
        QFile::remove(destination);
        return Erreur{QStringLiteral("SQLite : ") + message};
    }
    // The read-only connection waits up to attenteMs (10 seconds by default) while a writer holds
    // the lock, instead of failing at once.
    sqlite3_busy_timeout(base, attenteMs);

    QString chemin = destination;
    // Single quotes are doubled as in any SQL string literal: a path ending in it's.db ends in
    // it''s.db inside the query.
    chemin.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QByteArray requete = (QStringLiteral("VACUUM INTO '") + chemin + QLatin1Char('\'')).toUtf8();
    char* erreur = nullptr;
    if (sqlite3_exec(base, requete.constData(), nullptr, nullptr, &erreur) == SQLITE_OK) {
        sqlite3_close(base);
        return {};
    }
    // sqlite3_exec may fail without a message, and "?" is shown then; the message SQLite allocated
    // is released with sqlite3_free.
    const QString message = erreur ? QString::fromUtf8(erreur) : QStringLiteral("?");
    sqlite3_free(erreur);
    sqlite3_close(base);
    QFile::remove(destination);
    return Erreur{QStringLiteral("SQLite : ") + message};
}

bool estBaseVarnetholm(const QString& fichier)
{
    sqlite3* base = completeOuvrirLecture(fichier);
    if (!base) {
        return false;
    }
    bool saine = false;
    // A sound file answers quick_check with a single row "ok"; any other first row, or a query
    // that cannot run, counts as unsound.
    if (completeValeur(base, "PRAGMA quick_check") == QStringLiteral("ok")) {
        // The count reads "3" only when all three names are tables; with one missing it reads "2"
        // and the file is refused.
        saine = completeValeur(base,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table'\n"
                               "AND name IN ('ZSITE', 'ZCREDENTIAL', 'ZDEVSITE')")
                == QStringLiteral("3");
    }
    sqlite3_close(base);
    return saine;
}

Result<QByteArray> donneesTrousseau(QStringList* illisibles)
{
    const Result<QStringList> comptes = Keychain::listerComptes();
    if (!comptes) {
        // A listing failure fails the whole export, rather than giving an empty array that would
        // pass for an empty keychain.
        return Erreur{messageTrousseauIlliste(comptes.errorMessage())};
    }
    return donneesTrousseau(*comptes, illisibles);
}

QByteArray donneesTrousseau(const QStringList& comptes, QStringList* illisibles)
{
    QJsonArray elements;
    for (const QString& compte : comptes) {
        const std::optional<QByteArray> donnees = Keychain::load(compte);
        if (!donnees) {
            // Listed, so it exists: it cannot be read (locked, refused). Left out, and named to the user.
            if (illisibles) {
                illisibles->append(compte);
            }
            continue;
        }
        // QJsonObject keeps its keys sorted: "compte" comes before "donnees"; an empty item stays.
        elements.append(QJsonObject{
            {QStringLiteral("compte"), compte},
            {QStringLiteral("donnees"), QString::fromLatin1(donnees->toBase64())},
        });
    }
    // An empty list of accounts gives an empty JSON array.
    return QJsonDocument(elements).toJson(QJsonDocument::Indented);
}

Result<QList<ElementTrousseau>> elementsTrousseau(const QByteArray& json)
{
    const Result<QJsonArray> tableau = json::parseArray(json);
    if (!tableau) {
        return tableau.error();
    }
    QList<ElementTrousseau> elements;
    // Stops at the first bad item and names its index: "[2]" for the third.
    for (qsizetype i = 0; i < tableau->size(); ++i) {
        const std::optional<QJsonObject> objet = json::toObject(tableau->at(i));
        const std::optional<QString> compte =
            objet ? json::toString(objet->value(QStringLiteral("compte"))) : std::nullopt;
        const std::optional<QString> donnees =
            objet ? json::toString(objet->value(QStringLiteral("donnees"))) : std::nullopt;
        if (!compte || !donnees) {
            return Erreur{QStringLiteral("[%1]: \"compte\" and \"donnees\" must be strings").arg(i)};
        }
        const QByteArray::FromBase64Result octets =
            QByteArray::fromBase64Encoding(donnees->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The abort flag rejects characters outside Base64, and the length check rejects unpadded
        // text: "QQ" (2 characters) is refused, while "QQ==" decodes to "A".
        if (!octets || donnees->size() % 4 != 0) {
            return Erreur{QStringLiteral("[%1].donnees: invalid base64").arg(i)};
        }
        elements.append({*compte, octets.decoded});
    }
    return elements;
}

Result<QByteArray> donneesReglages()
{
    return UserDefaults::standard().propertyList();
}

QString messageTrousseauIlliste(const QString& cause)
{
    // The cause is inserted after the language's text is chosen, so it appears as given in every
    // language.
    return pick(AppSettings::shared().language(),
                QStringLiteral("Le trousseau n'a pas pu être lu (%1) : la sauvegarde n'a pas été faite."),
                QStringLiteral("The keychain could not be read (%1): the backup was not made."),
                QStringLiteral("No se ha podido leer el llavero (%1): la copia no se ha hecho."),
                QStringLiteral("Der Schlüsselbund konnte nicht gelesen werden (%1): Das Backup wurde nicht erstellt."))
        .arg(cause);
}

QString messageElementsIllisibles(const QStringList& comptes)
{
    // Accounts are joined with ", ", so two accounts a and b read "a, b".
    return pick(AppSettings::shared().language(),
                QStringLiteral("Éléments du trousseau illisibles, absents de cette sauvegarde : %1."),
                QStringLiteral("Unreadable keychain items, missing from this backup: %1."),
                QStringLiteral("Elementos del llavero ilegibles, ausentes de esta copia: %1."),
                QStringLiteral("Unlesbare Schlüsselbund-Einträge, fehlen in diesem Backup: %1."))
        .arg(comptes.join(QStringLiteral(", ")));
}

QString messageBaseIllisible()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("La base de cette sauvegarde est illisible : rien n'a été modifié."),
                QStringLiteral("This backup's database is unreadable: nothing was changed."),
                QStringLiteral("La base de esta copia es ilegible: no se ha modificado nada."),
                QStringLiteral("Die Datenbank dieser Sicherung ist unlesbar: Nichts wurde geändert."));
}
} // namespace SauvegardeComplete
