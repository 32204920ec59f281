#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// A minimal reader of DER elements with a one-byte tag and a definite length, enough to find the validity
// of a certificate without a certificate library. It holds its own copy of the bytes and a read position;
// every read is checked against the number of bytes before anything is copied, so malformed or cut input
// only ever gives "absent".
class ASN1Reader
{
public:
    // One element: its identifier byte as it stands and a copy of its content bytes.
    struct Element
    {
        quint8 tag = 0;
        QByteArray content;
    };

    explicit ASN1Reader(QByteArrayView bytes);

    /// The next element, the position moved past it. Absent (position unmoved) when fewer than two bytes
    /// remain; absent, the position left after the tag and length bytes read so far, for an indefinite
    /// length (0x80), more than four length bytes, or a length that runs past the end.
    std::optional<Element> next();

    /// The next element read as a DER time: UTCTime (tag 0x17, "yyMMddHHmmss'Z'") or GeneralizedTime
    /// (tag 0x18, "yyyyMMddHHmmss'Z'"), the whole text matching, in UTC. Absent for another tag, a byte
    /// that is not ASCII, fractional seconds, missing seconds or an offset in place of the Z.
    std::optional<QDateTime> readTime();

    qsizetype position() const;

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};
