#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Bytes read as UTF-8 text the way the design's platform decodes a page: nothing is refused and nothing is
// dropped. QString::fromUtf8 differs on both counts: it drops a leading byte order mark and puts one U+FFFD
// per byte of a cut sequence.
namespace utf8
{
/// The bytes decoded as UTF-8, each ill-formed part replaced by one U+FFFD: a sequence cut short (also at
/// the end of the bytes) counts as one part, as its longest valid beginning does when a wrong byte follows;
/// any other byte that cannot start a sequence is a part of its own. A byte order mark is kept as U+FEFF.
QString decodeLeniently(QByteArrayView bytes);

/// The bytes decoded as UTF-8 when they are well-formed throughout (a byte order mark is kept as U+FEFF);
/// nothing when any part is ill-formed, as the design's strict decoding gives none.
std::optional<QString> decodeStrictly(QByteArrayView bytes);
} // namespace utf8
