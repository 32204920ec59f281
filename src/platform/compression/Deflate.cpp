#include "platform/compression/Deflate.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace compression
{
namespace
{
constexpr int rawWindowBits = -15; // negative: a raw stream, without the zlib wrapper
constexpr int memoryLevel = 8;     // zlib's default
constexpr uInt chunkLimit = std::numeric_limits<uInt>::max() / 2;
} // namespace

Result<QByteArray> deflateRaw(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, rawWindowBits, memoryLevel, Z_DEFAULT_STRATEGY)
        != Z_OK) {
        return Error{QStringLiteral("zlib: %1").arg(QString::fromLatin1(stream.msg ? stream.msg : "init failed"))};
    }
    QByteArray out;
    const auto* next = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    int status = Z_OK;
    do {
        const uInt take = uInt(std::min<qsizetype>(left, chunkLimit));
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = take;
        const int flush = left == take ? Z_FINISH : Z_NO_FLUSH;
        do {
            const uInt room = uInt(std::max<uLong>(deflateBound(&stream, stream.avail_in), 64 * 1024));
            const qsizetype before = out.size();
            out.resize(before + room);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
            stream.avail_out = room;
            status = deflate(&stream, flush);
            out.resize(before + (room - stream.avail_out));
            if (status == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                return Error{QStringLiteral("zlib: stream error")};
            }
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        next += take;
        left -= take;
    } while (left > 0);
    deflateEnd(&stream);
    return out;
}

Result<QByteArray> inflateRaw(const QByteArray& data)
{
    z_stream stream{};
    if (inflateInit2(&stream, rawWindowBits) != Z_OK) {
        return Error{QStringLiteral("zlib: %1").arg(QString::fromLatin1(stream.msg ? stream.msg : "init failed"))};
    }
    QByteArray out;
    const auto* next = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            if (left == 0) {
                break; // the input ended before the stream did
            }
            const uInt take = uInt(std::min<qsizetype>(left, chunkLimit));
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = take;
            next += take;
            left -= take;
        }
        const uInt room = uInt(std::clamp<qsizetype>(out.size(), 64 * 1024, chunkLimit));
        const qsizetype before = out.size();
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = room;
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (room - stream.avail_out));
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_in == 0)) {
            const QString message = QString::fromLatin1(stream.msg ? stream.msg : "damaged stream");
            inflateEnd(&stream);
            return Error{QStringLiteral("zlib: %1").arg(message)};
        }
    }
    const bool trailing = stream.avail_in > 0 || left > 0;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return Error{QStringLiteral("zlib: truncated stream")};
    }
    if (trailing) {
        return Error{QStringLiteral("zlib: data after the end of the stream")};
    }
    return out;
}
} // namespace compression
