#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// The file document that the PDF preview exports: the bytes of the listing, written unchanged where the
// user chooses, readable by the owner alone since they hold every secret in clear.
struct PDFExport
{
    QByteArray data;

    /// The regular contents of the file at `path`; empty data when it is no regular file or cannot be read.
    static PDFExport lire(const QString& path);

    /// Offers the save dialog with `defaultName` and the PDF filter, then writes the bytes atomically, mode
    /// 0600. The path written, nothing when cancelled, or the failure.
    Result<std::optional<QString>> enregistrer(QWidget* parent, const QString& defaultName) const;
};
