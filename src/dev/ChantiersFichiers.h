#pragma once

#include <QString>

// The files that the development checklist's one-shot start-up steps read and write in the app folder: a
// dropped input (or marker), the report beside it, and the removal of the input once handled.
namespace chantiersFichiers
{
/// The path of `nom` in the app folder (files::appFolder()).
QString chemin(const QString& nom);

/// Writes the text as UTF-8, atomically in place of an older report. A failure is logged and otherwise
/// ignored.
void ecrireRapport(const QString& chemin, const QString& texte);

/// Deletes the input; a failure is logged and otherwise ignored (the input is then handled again at the next
/// launch).
void supprimer(const QString& chemin);
} // namespace chantiersFichiers
