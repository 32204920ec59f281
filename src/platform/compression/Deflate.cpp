/*
 * Compresses and decompresses raw deflate streams with zlib. deflateRaw feeds its input in chunks
 * no larger than chunkLimit and finishes on the last one. Both inflateRaw overloads share
 * inflateSteps, which decompresses into a 64 KiB buffer and hands each piece to a sink. One sink
 * appends to a byte array; the other writes to a device. The size cap is checked before any piece
 * reaches the sink, so the sink never receives more than maxSize bytes in all.
 */
#include "platform/compression/Deflate.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <limits>
#include <zlib.h>

namespace compression
{
namespace
{
constexpr int rawWindowBits = -15; // negative: a raw stream, without the zlib wrapper
constexpr int memoryLevel = 8;     // zlib's default
// Keeps each chunk within zlib's uInt counters even when qsizetype is wider.
constexpr uInt chunkLimit = std::numeric_limits<uInt>::max() / 2;
constexpr uInt inflateStep = 64 * 1024;

QString deflateSize(qint64 bytes)
{
    // Uses the C locale and IEC units, so the message is the same in every UI language. For
    // example, 1048576 gives "1 MiB".
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

// Inflates `data` step by step, handing each step's output to `sink`; the bound is checked before the sink
// sees a byte past it. Nothing is held beyond one step.
Result<qint64> inflateSteps(const QByteArray& data,
                            qint64 maxSize,
                            const std::function<bool(const char*, qint64)>& sink,
                            const std::function<QString()>& sinkError)
{
    z_stream stream{};
    if (inflateInit2(&stream, rawWindowBits) != Z_OK) {
        return Error{QStringLiteral("zlib: %1").arg(QString::fromLatin1(stream.msg ? stream.msg : "init failed"))};
    }
    QByteArray step(inflateStep, Qt::Uninitialized);
    const auto* next = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    qint64 total = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Refills only once zlib has consumed the previous chunk.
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
        stream.next_out = reinterpret_cast<Bytef*>(step.data());
        stream.avail_out = inflateStep;
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR with no input left only means no progress was possible. The loop then
        // refills, or breaks and reports truncation.
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_in == 0)) {
            const QString message = QString::fromLatin1(stream.msg ? stream.msg : "damaged stream");
            inflateEnd(&stream);
            return Error{QStringLiteral("zlib: %1").arg(message)};
        }
        const qint64 produced = qint64(inflateStep - stream.avail_out);
        // Written as a subtraction so total plus produced cannot overflow. For example, maxSize
        // 100000 and total 65536 leave 34464, so producing 40000 more fails.
        if (produced > maxSize - total) {
            inflateEnd(&stream);
            return Error{QStringLiteral("zlib: the content is larger than %1").arg(deflateSize(maxSize))};
        }
        if (produced > 0 && !sink(step.constData(), produced)) {
            inflateEnd(&stream);
            return Error{sinkError()};
        }
        total += produced;
    }
    // Read before inflateEnd. Input still in the stream, or never fed to it, means bytes follow
    // the stream's end.
    const bool trailing = stream.avail_in > 0 || left > 0;
    inflateEnd(&stream);
    // Checked before trailing, so input that stops early reports truncation.
    if (status != Z_STREAM_END) {
        return Error{QStringLiteral("zlib: truncated stream")};
    }
    if (trailing) {
        return Error{QStringLiteral("zlib: data after the end of the stream")};
    }
    return total;
}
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
        // An empty input still runs once with take 0 and Z_FINISH, which writes a valid empty
        // stream.
        const uInt take = uInt(std::min<qsizetype>(left, chunkLimit));
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = take;
        // Finishes only on the last chunk. A 3 GiB input goes in as a first chunk of about 2 GiB
        // with Z_NO_FLUSH, then the rest with Z_FINISH.
        const int flush = left == take ? Z_FINISH : Z_NO_FLUSH;
        do {
            // Grows the output by the bound for the pending input, or at least 64 KiB, lets
            // deflate write into it, then shrinks it to what deflate produced.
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

Result<QByteArray> inflateRaw(const QByteArray& data, qint64 maxSize)
{
    QByteArray out;
    const Result<qint64> inflated = inflateSteps(
        data,
        maxSize,
        [&out](const char* bytes, qint64 size) {
            out.append(bytes, qsizetype(size));
            return true;
        },
        [] { return QString(); });
    if (!inflated) {
        return inflated.error();
    }
    return out;
}

Result<qint64> inflateRaw(const QByteArray& data, QIODevice& out, qint64 maxSize)
{
    return inflateSteps(
        data,
        maxSize,
        [&out](const char* bytes, qint64 size) { return out.write(bytes, size) == size; },
        [&out] { return out.errorString(); });
}
} // namespace compression
