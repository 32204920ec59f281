#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QVariant>

// The binary property-list format ("bplist00"), read into the same value types as the XML form: text
// (QString), integer (qint64, or quint64 above the signed range), real (double), Boolean (bool), date
// (QDateTime, UTC, to the millisecond), data (QByteArray), array (QVariantList) and dictionary (QVariantMap).
// Files copied from a Mac (an app's Info.plist, exported settings) are often in this form.
namespace propertylist
{
/// The root value of a binary document. Fails on anything malformed (offsets or references out of range,
/// a container that holds itself, a dictionary key that is not text) and on the kinds of object the typed
/// values above cannot hold (null, sets, archiver identifiers).
Result<QVariant> readBinary(const QByteArray& document);

/// Whether the bytes start with the binary format's signature "bplist00".
bool isBinary(const QByteArray& document);
} // namespace propertylist
