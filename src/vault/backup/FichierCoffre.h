#pragma once

#include "platform/Result.h"
#include "platform/ui/DocumentSave.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// A file document of the vault: the bytes of an encrypted backup or of the PDF listing, read from the file
// the user picked or saved where the user chooses.
struct FichierCoffre
{
    QByteArray data;

    /// The whole content of the file at `path`; empty data when it is no regular file or cannot be read.
    /// Never fails.
    static FichierCoffre lire(const QString& path);

    /// Offers the save dialog with `defaultName` and the filter of `type`, then writes the bytes unchanged,
    /// readable by the owner alone (documentSave::enregistrer).
    Result<std::optional<QString>>
    enregistrer(QWidget* parent, const QString& defaultName, documentSave::ContentType type) const;
};
