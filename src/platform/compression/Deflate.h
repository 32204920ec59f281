#pragma once

#include "platform/Result.h"

#include <QByteArray>

// DEFLATE streams (RFC 1951) as other programs read them. qCompress is not one: it puts a length and a zlib
// header before the stream and a checksum after it.
namespace compression
{
/// `data` as one raw DEFLATE stream: no zlib header, no Adler-32 trailer (zlib's window bits -15).
Result<QByteArray> deflateRaw(const QByteArray& data);

/// The content of one raw DEFLATE stream. Fails on a damaged or truncated stream, and on bytes after its end.
Result<QByteArray> inflateRaw(const QByteArray& stream);
} // namespace compression
