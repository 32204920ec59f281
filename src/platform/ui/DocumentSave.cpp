#include "platform/ui/DocumentSave.h"

#include "platform/files/Files.h"
#include "platform/ui/Presenter.h"

#include <QFileInfo>

namespace documentSave
{
QStringList filters(ContentType type)
{
    const QString tous = QStringLiteral("* (*)");
    switch (type) {
    case ContentType::json:
        return {QStringLiteral("JSON (*.json)"), tous};
    case ContentType::pdf:
        return {QStringLiteral("PDF (*.pdf)"), tous};
    case ContentType::data:
        break;
    }
    return {tous};
}

Result<std::optional<QString>>
enregistrer(QWidget* parent, const QByteArray& data, const QString& defaultName, ContentType type)
{
    const std::optional<QString> chemin = Presenter::chooseSaveFile(parent, QString(), defaultName, filters(type));
    if (!chemin) {
        return std::optional<QString>();
    }
    const Result<void> ecrit = files::writeAtomically(*chemin, data);
    if (!ecrit) {
        return Error{QFileInfo(*chemin).fileName() + QStringLiteral(" : ") + ecrit.errorMessage()};
    }
    return chemin;
}
} // namespace documentSave
