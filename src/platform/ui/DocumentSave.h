#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// Saving a document the app made (an encrypted backup, a PDF listing) to a file the user picks: the save
// dialog, then a whole-or-nothing write readable by the owner alone, since these files hold secrets or
// their index.
namespace documentSave
{
/// What the document holds, which chooses the dialog's filter.
enum class ContentType {
    json,
    data,
    pdf,
};

/// The dialog's name filters for `type`, the type's own first, then every file.
QStringList filters(ContentType type);

/// The name filters of a picker that opens a file of any of `types`: first one that shows them all, then each
/// type's own.
QStringList openFilters(const QList<ContentType>& types);

/// Asks where to save, offering `defaultName`, then writes `data` there atomically with mode 0600. The path
/// written, nothing when the user cancelled, or the write's failure (naming the file). Main thread.
Result<std::optional<QString>>
enregistrer(QWidget* parent, const QByteArray& data, const QString& defaultName, ContentType type);
} // namespace documentSave
