#pragma once

#include "platform/Result.h"

#include <QByteArray>

class QIODevice;

// DEFLATE streams (RFC 1951) as other programs read them. qCompress is not one: it puts a length and a zlib
// header before the stream and a checksum after it.
namespace compression
{
/// `data` as one raw DEFLATE stream: no zlib header, no Adler-32 trailer (zlib's window bits -15).
Result<QByteArray> deflateRaw(const QByteArray& data);

/// The content of one raw DEFLATE stream, of at most `maxSize` bytes. Fails on a damaged or truncated stream,
/// on bytes after its end, and on a content larger than the bound (a few kilobytes can inflate to gigabytes):
/// the inflating stops there.
Result<QByteArray> inflateRaw(const QByteArray& stream, qint64 maxSize);

/// The same, written to `out` as it is inflated instead of held in memory, so that memory stays at one step of
/// the inflater whatever the content's size. Returns the number of bytes written; fails as above, and when
/// `out` refuses a write. What was written before a failure stays in `out`.
Result<qint64> inflateRaw(const QByteArray& stream, QIODevice& out, qint64 maxSize);
} // namespace compression
