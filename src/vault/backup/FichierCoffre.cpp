/*
 * Reads a whole backup or listing file into bytes, giving empty data for anything but a readable
 * regular file, and saves bytes through the shared save dialog.
 */
#include "vault/backup/FichierCoffre.h"

#include "platform/files/Files.h"

#include <QFileInfo>

FichierCoffre FichierCoffre::lire(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    return {files::readAll(path).valueOr(QByteArray())};
}

Result<std::optional<QString>>
FichierCoffre::enregistrer(QWidget* parent, const QString& defaultName, documentSave::ContentType type) const
{
    return documentSave::enregistrer(parent, data, defaultName, type);
}
