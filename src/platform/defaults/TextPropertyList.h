#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QVariant>

// The old text property-list form that Xcode still writes in places: dictionaries "{ key = value; }", arrays
// "( a, b )", data "<0fbd 7721>" and texts quoted or bare, with "//" and "/* */" comments. Every value that is
// not a container or data is text (QString), since the form has no other type; arrays are QVariantList,
// dictionaries QVariantMap and data QByteArray.
namespace propertylist
{
/// The root value of a text document, in UTF-8 or in UTF-16 with its byte order mark. Fails on anything
/// malformed: a property list is read whole or not at all.
Result<QVariant> readText(const QByteArray& document);

/// The root value of a document in any of the three forms: binary, XML or text.
Result<QVariant> readAny(const QByteArray& document);
} // namespace propertylist
