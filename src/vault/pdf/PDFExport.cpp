/*
 * Reads PDF bytes from a file and saves them through the shared document save dialog.
 */
#include "vault/pdf/PDFExport.h"

#include "platform/files/Files.h"
#include "platform/ui/DocumentSave.h"

#include <QFileInfo>

PDFExport PDFExport::lire(const QString& path)
{
    // Directories and missing paths give empty data.
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    return {files::readAll(path).valueOr(QByteArray())};
}

Result<std::optional<QString>> PDFExport::enregistrer(QWidget* parent, const QString& defaultName) const
{
    return documentSave::enregistrer(parent, data, defaultName, documentSave::ContentType::pdf);
}
