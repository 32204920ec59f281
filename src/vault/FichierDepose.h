#pragma once

#include "platform/Result.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// What the drop-in imports of the vault share: finding the file in the app folder, reading it, writing the
// report and disposing of the input.
namespace fichierDepose
{
/// The path of `nom` in the app folder (files::appFolder()).
QString chemin(const QString& nom);

/// The whole file read as a JSON array; the error names the file and where it is wrong (a byte offset, an
/// element and a member), never a piece of its content, which may be a secret.
Result<QJsonArray> lireTableau(const QString& chemin);

/// Writes the lines joined by one line feed, none after the last, as UTF-8, atomically in place of an older
/// report. A failure is logged and otherwise ignored.
void ecrireRapport(const QString& chemin, const QStringList& lignes);

/// Deletes the input; a failure is logged and otherwise ignored.
void supprimer(const QString& chemin);

/// For an input holding secrets in clear: writes random bytes over the whole file in place and makes sure
/// they reached the disk, then deletes it. Failures are logged and the deletion is tried all the same.
void detruire(const QString& chemin);
} // namespace fichierDepose
