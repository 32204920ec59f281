#include "backup/Restauration.h"

#include "backup/SauvegardeGit.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/Language.h"
#include "platform/files/Files.h"
#include "platform/process/ChildProcess.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUuid>

#include <optional>

namespace Restauration
{
namespace
{
// The key as text; nothing when it is missing, not UTF-8 or blank.
std::optional<QString> restaurationCleAge()
{
    const std::optional<QByteArray> octets = Keychain::load(compteCleAge());
    if (!octets) {
        return std::nullopt;
    }
    QStringDecoder decodeur(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString texte = decodeur.decode(*octets);
    if (decodeur.hasError()) {
        return std::nullopt;
    }
    const QString cle = text::trimmingWhiteSpaceAndLineBreaks(texte);
    if (cle.isEmpty()) {
        return std::nullopt;
    }
    return cle;
}

} // namespace

QString compteCleAge()
{
    return QStringLiteral("backup.age.secret");
}

Result<QByteArray> dechiffrer(const QByteArray& donnees)
{
    const std::optional<QString> cle = restaurationCleAge();
    if (!cle) {
        return SauvegardeGit::ErreurSauvegarde{messageCleAbsente()};
    }
    const std::optional<QString> age = SauvegardeGit::cheminAge();
    if (!age) {
        return SauvegardeGit::ErreurSauvegarde{SauvegardeGit::messageAgeIntrouvable()};
    }

    const QString chemin =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("age-%1.key").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    // Created by this call alone, readable by the user only from its first byte: a file of the shared
    // temporary folder written elsewhere and renamed into place would be open to others for a moment.
    const Result<void> ecrit = files::writeNewPrivateFile(chemin, (*cle + QLatin1Char('\n')).toUtf8());
    if (!ecrit) {
        return ecrit.error();
    }
    const files::RemoveOnExit nettoyage(chemin); // the key file goes however the decryption ends

    childProcess::Options options;
    options.input = donnees;
    const childProcess::Outcome issue =
        childProcess::run(*age, {QStringLiteral("-d"), QStringLiteral("-i"), chemin}, options);
    if (!issue.started) {
        return Error{issue.startError};
    }
    // Unlike an encryption, whose output is never empty, a decryption may rightly give nothing back: the
    // exit status alone tells success.
    if (!issue.crashed && issue.exitCode == 0) {
        return issue.output;
    }
    return SauvegardeGit::ErreurSauvegarde{SauvegardeGit::messageEchecAge(issue.error)};
}

QString messageCleAbsente()
{
    return pick(AppSettings::shared().language(),
                QStringLiteral("Clé privée age absente du trousseau : impossible de déchiffrer cette sauvegarde."),
                QStringLiteral("age private key missing from the keychain: this backup cannot be decrypted."),
                QStringLiteral("Falta la clave privada age en el llavero: no se puede descifrar esta copia."),
                QStringLiteral(
                    "Privater age-Schlüssel fehlt im Schlüsselbund: Dieses Backup kann nicht entschlüsselt werden."));
}
} // namespace Restauration
