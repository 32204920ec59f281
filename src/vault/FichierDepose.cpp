#include "vault/FichierDepose.h"

#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/text/json/Json.h"
#include "vault/VaultLog.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace fichierDepose
{
namespace
{
constexpr qint64 depotTailleBloc = 64 * 1024;

// Random bytes over the whole file, written through the same inode (no truncation, no new file), then
// flushed and synced so that the clear text is gone from the disk before the name goes.
Result<void> depotEcraser(const QString& chemin)
{
    const QFileInfo info(chemin);
    if (info.isSymLink()) {
        // The bytes belong to a file elsewhere that the app did not write: only the link goes.
        return Error{QStringLiteral("a symbolic link, left unfollowed")};
    }
    const qint64 taille = info.size();
    if (taille <= 0) {
        return {};
    }
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return Error{fichier.errorString()};
    }
    for (qint64 reste = taille; reste > 0;) {
        const qint64 bloc = std::min(reste, depotTailleBloc);
        const Result<QByteArray> octets = crypto::randomBytes(bloc);
        if (!octets) {
            return octets.error();
        }
        if (fichier.write(*octets) != bloc) {
            return Error{fichier.errorString()};
        }
        reste -= bloc;
    }
    if (!fichier.flush()) {
        return Error{fichier.errorString()};
    }
    if (::fsync(fichier.handle()) != 0) {
        return Error{QString::fromLocal8Bit(std::strerror(errno))};
    }
    return {};
}
} // namespace

QString chemin(const QString& nom)
{
    return files::appFolder() + QLatin1Char('/') + nom;
}

Result<QJsonArray> lireTableau(const QString& chemin)
{
    const QString nom = QFileInfo(chemin).fileName();
    const Result<QByteArray> contenu = files::readAll(chemin);
    if (!contenu) {
        return Error{nom + QStringLiteral(" : ") + contenu.errorMessage()};
    }
    Result<QJsonArray> tableau = json::parseArray(*contenu);
    if (!tableau) {
        return Error{nom + QStringLiteral(" : ") + tableau.errorMessage()};
    }
    return tableau;
}

void ecrireRapport(const QString& chemin, const QStringList& lignes)
{
    const Result<void> ecrit = files::writeAtomically(chemin, lignes.join(QLatin1Char('\n')).toUtf8());
    if (!ecrit) {
        qCWarning(lcVault) << "import report not written:" << chemin << ecrit.errorMessage();
    }
}

void supprimer(const QString& chemin)
{
    if (!QFile::remove(chemin)) {
        qCWarning(lcVault) << "import file not deleted:" << chemin;
    }
}

void detruire(const QString& chemin)
{
    if (const Result<void> ecrase = depotEcraser(chemin); !ecrase) {
        qCWarning(lcVault) << "import file not overwritten before its deletion:" << chemin << ecrase.errorMessage();
    }
    supprimer(chemin);
}
} // namespace fichierDepose
