/*
 * Builds app-folder paths for drop-in files, writes their reports and deletes handled inputs; each
 * failure goes only to the development log channel and never reaches the caller.
 */
#include "dev/ChantiersFichiers.h"

#include "dev/DevLog.h"
#include "platform/files/Files.h"

#include <QFile>

namespace chantiersFichiers
{
QString chemin(const QString& nom)
{
    return files::appFolder() + QLatin1Char('/') + nom;
}

void ecrireRapport(const QString& chemin, const QString& texte)
{
    if (const Result<void> ecrit = files::writeAtomically(chemin, texte.toUtf8()); !ecrit) {
        qCWarning(lcDev) << "report not written:" << chemin << ecrit.errorMessage();
    }
}

void supprimer(const QString& chemin)
{
    if (!QFile::remove(chemin)) {
        qCWarning(lcDev) << "input not deleted:" << chemin;
    }
}
} // namespace chantiersFichiers
