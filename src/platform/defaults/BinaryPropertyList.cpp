/*
 * Parses a binary property list into QVariant values. BinaryReader first validates the 32-byte
 * trailer at the end of the file, which gives the width of table offsets and object references,
 * the object count, the root's index and where the offset table starts. Objects are then read
 * recursively from the root: object() maps an index through the offset table to a byte position,
 * and objectAt() dispatches on the high nibble of the marker byte. Results are cached per index,
 * so a shared object is read once, and the indices on the current path are tracked to refuse
 * cycles. The first failure message is the one returned.
 */
#include "platform/defaults/BinaryPropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstring>
#include <limits>

namespace propertylist
{
namespace
{
const QByteArray binarySignature = QByteArrayLiteral("bplist00");
// Trailer layout as document() reads it: bytes 0 to 5 unread, offset width at 6, reference width
// at 7, then three 8-byte big-endian values (object count, root index and offset-table start) at
// 8, 16 and 24.
constexpr qsizetype binaryTrailerSize = 32;
// Deeper nesting than any real file has; the limit keeps a crafted file from exhausting the stack.
constexpr int binaryMaxDepth = 512;
// Dates beyond this distance from 2001 (about 3000 years) are refused rather than overflowing QDateTime.
constexpr double binaryMaxDateSeconds = 1e11;

// Holds a raw pointer into the caller's QByteArray, so it must not outlive that array; one
// instance reads one document.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray& document)
        : m_bytes(reinterpret_cast<const unsigned char*>(document.constData()))
        , m_size(quint64(document.size()))
    { }

    Result<QVariant> document()
    {
        // The smallest accepted input is the 8-byte signature, one object byte and the trailer, 41
        // bytes; anything shorter would put the trailer reads before the start of the data.
        if (m_size < quint64(binarySignature.size() + 1 + binaryTrailerSize)
            || std::memcmp(m_bytes, binarySignature.constData(), size_t(binarySignature.size())) != 0) {
            return Error{QStringLiteral("not a binary property list")};
        }
        const quint64 trailer = m_size - binaryTrailerSize;
        m_offsetSize = m_bytes[trailer + 6];
        m_refSize = m_bytes[trailer + 7];
        const quint64 count = unsignedAt(trailer + 8, 8);
        const quint64 top = unsignedAt(trailer + 16, 8);
        m_tableStart = unsignedAt(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) {
            return Error{QStringLiteral("bad offset or reference size")};
        }
        // Every object takes at least one byte before the table, so the count is bounded by the file size.
        if (count == 0 || count > m_size || top >= count || m_tableStart < quint64(binarySignature.size())
            || m_tableStart > trailer || (trailer - m_tableStart) / m_offsetSize < count) {
            // Also reached when the offset table cannot hold `count` entries before the trailer:
            // with 3 objects and 2-byte offsets it needs at least 6 bytes between m_tableStart and
            // the trailer.
            return Error{QStringLiteral("bad trailer")};
        }
        // Set only after validation, because reference() compares every reference against it.
        m_count = count;
        QVariant root;
        if (!object(top, 0, &root)) {
            return Error{m_error};
        }
        return root;
    }

private:
    // Keeps only the first message, since callers unwinding the recursion return false without
    // adding their own; it always returns false so it can end a boolean expression.
    bool fail(const QString& message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
        }
        return false;
    }

    // A big-endian unsigned integer of `width` bytes (at most 8); the caller checked the bounds.
    quint64 unsignedAt(quint64 at, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i) {
            // Big-endian: the bytes 01 02 at width 2 give 0x0102 = 258.
            value = (value << 8) | m_bytes[at + i];
        }
        return value;
    }

    // Whether `length` bytes from `at` lie between the signature and the offset table.
    bool inObjects(quint64 at, quint64 length) const
    {
        // Written as a subtraction so that at + length cannot overflow; the range ends at
        // m_tableStart, so no object may reach into the offset table.
        return at >= quint64(binarySignature.size()) && at <= m_tableStart && length <= m_tableStart - at;
    }

    // The count of a data, text or container object: the marker's low nibble, or an integer object after it.
    bool length(quint64 at, unsigned nibble, quint64* count, quint64* contentStart)
    {
        // A low nibble below 15 is the count itself. A nibble of 15 means an integer marker
        // follows, with 1, 2, 4 or 8 bytes for its low nibble 0 to 3; for example 5F 10 14 gives a
        // count of 20 starting at at + 3.
        if (nibble != 0xF) {
            *count = nibble;
            *contentStart = at + 1;
            return true;
        }
        if (!inObjects(at + 1, 1)) {
            return fail(QStringLiteral("truncated length"));
        }
        const unsigned char marker = m_bytes[at + 1];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) {
            return fail(QStringLiteral("bad length"));
        }
        const unsigned width = 1u << (marker & 0xF);
        if (!inObjects(at + 2, width)) {
            return fail(QStringLiteral("truncated length"));
        }
        *count = unsignedAt(at + 2, width);
        *contentStart = at + 2 + width;
        return true;
    }

    // The caller, through references(), has already checked that these m_refSize bytes lie inside
    // the object area; an index at or past the object count fails.
    bool reference(quint64 at, quint64* index)
    {
        *index = unsignedAt(at, m_refSize);
        return *index < m_count || fail(QStringLiteral("reference out of range"));
    }

    bool object(quint64 index, int depth, QVariant* out)
    {
        // Cached values come back before the cycle and depth checks, so an object shared by two
        // containers is decoded only once.
        if (const auto done = m_done.constFind(index); done != m_done.cend()) {
            *out = *done;
            return true;
        }
        if (m_onPath.contains(index)) {
            return fail(QStringLiteral("a container holds itself"));
        }
        if (depth > binaryMaxDepth) {
            return fail(QStringLiteral("nested too deeply"));
        }
        // This table entry is in bounds because document() checked that `count` entries fit before
        // the trailer, and reference() keeps each index below the count.
        const quint64 at = unsignedAt(m_tableStart + index * m_offsetSize, m_offsetSize);
        // An object needs at least its marker byte before the table begins.
        if (!inObjects(at, 1) || at == m_tableStart) {
            return fail(QStringLiteral("object offset out of range"));
        }
        // An index stays on the path only while its own contents are read, so a container that
        // reaches itself through its children fails; only successful results are cached.
        m_onPath.insert(index);
        const bool ok = objectAt(at, depth, out);
        m_onPath.remove(index);
        if (ok) {
            m_done.insert(index, *out);
        }
        return ok;
    }

    bool objectAt(quint64 at, int depth, QVariant* out)
    {
        const unsigned char marker = m_bytes[at];
        const unsigned kind = marker >> 4;
        const unsigned nibble = marker & 0xF;
        switch (kind) {
        case 0x0:
            // 0x08 is false and 0x09 is true; 0x00 and 0x0F, the only other markers of this kind
            // handled here, have no typed value.
            if (marker == 0x08 || marker == 0x09) {
                *out = marker == 0x09;
                return true;
            }
            return fail(QStringLiteral("null or fill object"));
        case 0x1:
            return integer(at, nibble, out);
        case 0x2:
            return real(at, nibble, out);
        case 0x3:
            return date(at, marker, out);
        case 0x4:
        case 0x5:
        case 0x6:
            return bytesOrText(at, kind, nibble, out);
        case 0xA:
            return array(at, nibble, depth, out);
        case 0xD:
            return dictionary(at, nibble, depth, out);
        default:
            return fail(QStringLiteral("unsupported object 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
        }
    }

    bool integer(quint64 at, unsigned nibble, QVariant* out)
    {
        if (nibble > 4) {
            return fail(QStringLiteral("bad integer size"));
        }
        // Nibbles 0 to 4 give widths of 1, 2, 4, 8 and 16 bytes.
        const unsigned width = 1u << nibble;
        if (!inObjects(at + 1, width)) {
            return fail(QStringLiteral("truncated integer"));
        }
        if (width < 8) {
            *out = qint64(unsignedAt(at + 1, width)); // 1, 2 and 4 bytes are unsigned
            return true;
        }
        if (width == 8) {
            *out = qint64(unsignedAt(at + 1, 8)); // 8 bytes are two's complement
            return true;
        }
        // 16 bytes: a signed 128-bit number, kept when it fits 64 bits.
        const quint64 high = unsignedAt(at + 1, 8);
        const quint64 low = unsignedAt(at + 9, 8);
        // A non-negative value has a zero high word, and one above the qint64 range is kept as
        // quint64. A negative value that fits 64 bits has an all-ones high word and the sign bit
        // of its low word set: -1 is all ones in both words.
        if (high == 0) {
            if (low > quint64(std::numeric_limits<qint64>::max())) {
                *out = low;
            } else {
                *out = qint64(low);
            }
            return true;
        }
        if (high == std::numeric_limits<quint64>::max() && (low >> 63) == 1) {
            *out = qint64(low);
            return true;
        }
        return fail(QStringLiteral("integer out of range"));
    }

    bool real(quint64 at, unsigned nibble, QVariant* out)
    {
        if (nibble != 2 && nibble != 3) {
            return fail(QStringLiteral("bad real size"));
        }
        const unsigned width = 1u << nibble;
        if (!inObjects(at + 1, width)) {
            return fail(QStringLiteral("truncated real"));
        }
        // The bits are copied into a float or a double unchanged, so they are read as IEEE 754; a
        // 4-byte real is widened to double.
        const quint64 bits = unsignedAt(at + 1, width);
        if (width == 4) {
            const auto narrow = quint32(bits);
            float value = 0;
            std::memcpy(&value, &narrow, sizeof value);
            *out = double(value);
        } else {
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            *out = value;
        }
        return true;
    }

    bool date(quint64 at, unsigned char marker, QVariant* out)
    {
        if (marker != 0x33 || !inObjects(at + 1, 8)) {
            return fail(QStringLiteral("bad date"));
        }
        const quint64 bits = unsignedAt(at + 1, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        if (!std::isfinite(seconds) || std::fabs(seconds) > binaryMaxDateSeconds) {
            return fail(QStringLiteral("bad date"));
        }
        // Seconds counted from this reference instant are rounded to milliseconds, so 1.5 becomes
        // 1500 ms; the bound checked above keeps the multiplication and llround in range.
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        *out = reference.addMSecs(qint64(std::llround(seconds * 1000.0)));
        return true;
    }

    bool bytesOrText(quint64 at, unsigned kind, unsigned nibble, QVariant* out)
    {
        quint64 count = 0;
        quint64 start = 0;
        if (!length(at, nibble, &count, &start)) {
            return false;
        }
        // Kind 0x6 is UTF-16, with two bytes per unit; data (0x4) and ASCII text (0x5) use one
        // byte. Dividing m_size first keeps count * unit from overflowing.
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > m_size / unit || !inObjects(start, count * unit)) {
            return fail(QStringLiteral("truncated data or text"));
        }
        const char* first = reinterpret_cast<const char*>(m_bytes + start);
        if (kind == 0x4) {
            *out = QByteArray(first, qsizetype(count));
        } else if (kind == 0x5) {
            *out = QString::fromLatin1(first, qsizetype(count));
        } else {
            QString text(qsizetype(count), Qt::Uninitialized);
            for (quint64 i = 0; i < count; ++i) {
                // Each UTF-16 unit is big-endian, and units are copied as they are, surrogate
                // pairs included.
                text[qsizetype(i)] = QChar(char16_t(unsignedAt(start + 2 * i, 2)));
            }
            *out = text;
        }
        return true;
    }

    // The references of a container: `count` of them, `groups` times (a dictionary has keys, then values).
    bool references(quint64 at, unsigned nibble, quint64 groups, quint64* count, quint64* start)
    {
        if (!length(at, nibble, count, start)) {
            return false;
        }
        // Dividing m_size first keeps the product from overflowing. A dictionary of 3 entries with
        // 1-byte references needs 6 bytes: 3 key references, then 3 value references.
        if (*count > m_size / (m_refSize * groups) || !inObjects(*start, *count * m_refSize * groups)) {
            return fail(QStringLiteral("truncated container"));
        }
        return true;
    }

    bool array(quint64 at, unsigned nibble, int depth, QVariant* out)
    {
        quint64 count = 0;
        quint64 start = 0;
        if (!references(at, nibble, 1, &count, &start)) {
            return false;
        }
        QVariantList items;
        // The count was bounded by the file size above, so this reserve stays in proportion to the
        // input.
        items.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            quint64 index = 0;
            QVariant item;
            if (!reference(start + i * m_refSize, &index) || !object(index, depth + 1, &item)) {
                return false;
            }
            items.append(item);
        }
        *out = items;
        return true;
    }

    bool dictionary(quint64 at, unsigned nibble, int depth, QVariant* out)
    {
        quint64 count = 0;
        quint64 start = 0;
        if (!references(at, nibble, 2, &count, &start)) {
            return false;
        }
        QVariantMap entries;
        for (quint64 i = 0; i < count; ++i) {
            quint64 keyIndex = 0;
            quint64 valueIndex = 0;
            QVariant key;
            QVariant value;
            // Key i is at start + i * refSize and its value at start + (count + i) * refSize.
            if (!reference(start + i * m_refSize, &keyIndex) || !reference(start + (count + i) * m_refSize, &valueIndex)
                || !object(keyIndex, depth + 1, &key)) {
                return false;
            }
            // The key is decoded and checked before the value, so a non-text key fails without
            // reading its value.
            if (key.typeId() != QMetaType::QString) {
                return fail(QStringLiteral("a dictionary key that is not text"));
            }
            if (!object(valueIndex, depth + 1, &value)) {
                return false;
            }
            // A repeated key replaces the earlier entry, so the later value wins.
            entries.insert(key.toString(), value);
        }
        *out = entries;
        return true;
    }

    const unsigned char* m_bytes;
    quint64 m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_tableStart = 0;
    // Objects already read (a file may share one object between containers) and those being read.
    QHash<quint64, QVariant> m_done;
    QSet<quint64> m_onPath;
    QString m_error;
};
} // namespace

bool isBinary(const QByteArray& document)
{
    // Checks only the signature; readBinary still validates everything else.
    return document.startsWith(binarySignature);
}

Result<QVariant> readBinary(const QByteArray& document)
{
    return BinaryReader(document).document();
}
} // namespace propertylist
