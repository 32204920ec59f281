#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QVariant>

// The XML property-list format, which keeps each value's type: text (QString), integer (qint64, or quint64
// above the signed range), real (double), Boolean (bool), date (QDateTime, UTC, whole seconds), data
// (QByteArray), array (QVariantList) and dictionary (QVariantMap). Other programs (a restore, a user's
// plist tools) read the files we write, so the layout is the common one.
namespace propertylist
{
/// The document holding `root`. Fails for a value of a type the format cannot hold (a null, a QPoint ...).
Result<QByteArray> write(const QVariant& root);

/// The root value of a document. Fails on anything malformed: a property list is read whole or not at all.
Result<QVariant> read(const QByteArray& document);
} // namespace propertylist
