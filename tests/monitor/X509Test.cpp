/*
 * Tests the DER reading behind certificate expiry: a low-level ASN1Reader that yields one
 * tag-length-value element at a time, and X509::notAfter, which walks a certificate down to its
 * validity and reads the second time. Inputs come from two sources: certificates issued through
 * CertificateFactory, and hand-built ones from `certificate(Shape)` over the `tlv` helper, whose
 * length encoding can be forced long. The tests cover well-formed shapes that must give a date,
 * malformed ones that must give none, every truncated prefix, and a seeded mutation run. That run
 * also walks ASN1Reader on its own to check that its position only moves forward and stays within
 * the input.
 */
#include "monitor/probe/X509.h"

#include "fakes/net/CertificateFactory.h"
#include "monitor/probe/ASN1Reader.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{
// One DER element. `lengthBytes` 0 writes the shortest length; 1 to 5 force the long form on that many bytes
// (DER would not, but the reader must take them).
QByteArray tlv(quint8 tag, const QByteArray& content, int lengthBytes = 0)
{
    // The tag is written as a single byte, so only low tag numbers can be built here.
    QByteArray element(1, char(tag));
    const auto size = quint64(content.size());
    // The short form holds sizes 0 to 127 in the length byte itself; a forced `lengthBytes` always
    // takes the long form, even for tiny content.
    if (lengthBytes == 0 && size < 0x80) {
        element += char(size);
    } else {
        // With no forced count, the shortest long form is chosen: for example, 200 bytes gives
        // count 1 and header 0x81 0xC8, and 300 bytes gives count 2 and header 0x82 0x01 0x2C.
        const int count = lengthBytes != 0 ? lengthBytes : (size < 0x100 ? 1 : size < 0x10000 ? 2 : 3);
        // The first length byte carries bit 0x80 plus the number of length bytes that follow.
        element += char(0x80 | count);
        // The size is written big-endian. For example, size 2 with `lengthBytes` 4 gives 0x84 00
        // 00 00 02.
        for (int i = count - 1; i >= 0; --i) {
            // Shifting a 64-bit value by 64 bits or more is undefined, so any length byte beyond
            // the eighth is written as zero.
            element += char(i < 8 ? (size >> (8 * i)) & 0xFF : 0);
        }
    }
    return element + content;
}

// Wraps the text as a UTCTime element (tag 0x17), two-digit year.
QByteArray utcTime(const char* text)
{
    return tlv(0x17, text);
}

// Wraps the text as a GeneralizedTime element (tag 0x18), four-digit year.
QByteArray generalizedTime(const char* text)
{
    return tlv(0x18, text);
}

// A certificate shaped as X.509 says, its signature meaningless: enough for the reader.
struct Shape
{
    // By default notAfter is 300615123456Z, which the reader turns into 15 June 2030 12:34:56 UTC;
    // most expected dates below come from this value.
    QByteArray validity = utcTime("240101000000Z") + utcTime("300615123456Z");
    int lengthBytes = 0; // for every constructed element
    // When false, the optional [0] version element is left out, as in a version 1 certificate.
    bool version = true;
};

// Builds the outer SEQUENCE of TBSCertificate, signature algorithm and signature BIT STRING.
// Inside the TBS come, in order: optional version, serial, algorithm, issuer, validity, subject
// and public key info.
QByteArray certificate(const Shape& shape)
{
    const int n = shape.lengthBytes;
    // The same algorithm element is reused in the TBS, in the public key info and after the TBS.
    const QByteArray algorithm = tlv(0x30, tlv(0x06, "\x2a\x86\x48\xce\x3d\x04\x03\x02", n), n);
    // Issuer and subject are the same small name; the innermost OID and string always use the
    // shortest length form.
    const QByteArray name = tlv(0x30, tlv(0x31, tlv(0x30, tlv(0x06, "\x55\x04\x03") + tlv(0x0c, "test"), n), n), n);
    QByteArray tbs;
    if (shape.version) {
        // The explicit [0] tag 0xA0 wraps an INTEGER whose content is the single byte 2.
        tbs += tlv(0xA0, tlv(0x02, "\x02"), n);
    }
    tbs += tlv(0x02, "\x01\x23\x45", n) + algorithm + name + tlv(0x30, shape.validity, n) + name;
    // These byte strings are built with explicit sizes because they contain zero bytes, at which a
    // plain C string would end.
    tbs += tlv(0x30, algorithm + tlv(0x03, QByteArray("\x00\x04\x01\x02", 4), n), n);
    return tlv(0x30, tlv(0x30, tbs, n) + algorithm + tlv(0x03, QByteArray("\x00\x30\x00", 3), n), n);
}

// Expected dates are built in UTC to match what notAfter returns.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Issues a real leaf certificate, so the reader is also checked against DER it did not shape
// itself.
TestCertificate madeByOpenSsl(int version, const QDateTime& notAfter)
{
    CertificateOptions options;
    options.version = version;
    options.notAfter = notAfter;
    return CertificateFactory::leaf(options);
}
} // namespace

// Each row gives the input, the expected element or none, and where the reader's position must
// stand after a single `next()`.
TEST(ASN1Reader, ReadsDefiniteLengthsAndStopsAtAnythingElse)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        std::optional<quint8> tag; // nothing: no element
        QByteArray content;
        // On failure the position shows how far the header was consumed. It stays at 2, after the
        // tag and first length byte, when the length form is refused. It moves to 6, past all
        // length bytes, when the content is too short.
        qsizetype position;
    } cases[] = {
        {"empty", "", std::nullopt, "", 0},
        {"one byte", "\x04", std::nullopt, "", 0},
        {"short form",
         "\x04\x02"
         "abz",
         0x04,
         "ab",
         4},
        {"empty content", QByteArray("\x05\x00", 2), 0x05, "", 2},
        {"one length byte",
         "\x04\x81\x02"
         "ab",
         0x04,
         "ab",
         5},
        {"four length bytes",
         QByteArray("\x04\x84\x00\x00\x00\x02"
                    "ab",
                    8),
         0x04,
         "ab",
         8},
        {"high tag number taken as it stands", "\x1f\x01x", 0x1f, "x", 3},
        {"content past the end",
         "\x04\x05"
         "ab",
         std::nullopt,
         "",
         2},
        {"indefinite form", "\x30\x80\x04\x00", std::nullopt, "", 2},
        {"five length bytes", QByteArray("\x04\x85\x00\x00\x00\x00\x01x", 8), std::nullopt, "", 2},
        {"length bytes cut", "\x04\x82\x01", std::nullopt, "", 2},
        {"huge length",
         "\x04\x84\xff\xff\xff\xff"
         "ab",
         std::nullopt,
         "",
         6},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ASN1Reader reader(row.bytes);
        const std::optional<ASN1Reader::Element> element = reader.next();
        // This is an ASSERT so that `*row.tag` is never read when the expected side has no tag.
        ASSERT_EQ(element.has_value(), row.tag.has_value());
        if (element) {
            EXPECT_EQ(element->tag, *row.tag);
            EXPECT_EQ(element->content, row.content);
        }
        EXPECT_EQ(reader.position(), row.position);
    }
}

// Each row must read to the given UTC notAfter. The rows include long-form lengths up to four
// bytes, a missing version, trailing bytes, and the two-digit year pivot.
TEST(X509, NotAfterIsReadFromEveryWellFormedShape)
{
    const TestCertificate v3 = madeByOpenSsl(3, utc(2031, 3, 4, 5, 6, 7));
    const TestCertificate v1 = madeByOpenSsl(1, utc(2032, 8, 9, 10, 11, 12));
    // This date lies past 2049, so the issued certificate should carry a GeneralizedTime and
    // exercise the 0x18 path.
    const TestCertificate generalized = madeByOpenSsl(3, utc(2051, 6, 1, 8, 30, 5));
    // Forces every length built with `n` to take `lengthBytes` bytes, or leaves out the version
    // when asked.
    auto shaped = [](int lengthBytes, bool version = true) {
        Shape shape;
        shape.lengthBytes = lengthBytes;
        shape.version = version;
        return certificate(shape);
    };
    auto withValidity = [](QByteArray validity) {
        Shape shape;
        shape.validity = std::move(validity);
        return certificate(shape);
    };
    // Rows UTCTime 49 and 50 pin the pivot: 49 reads as 2049 and 50 as 1950. The notBefore row
    // shows that the first validity element is skipped whatever its tag, while the notAfter tag is
    // checked.
    const struct
    {
        const char* what;
        QByteArray der;
        std::optional<QDateTime> notAfter;
    } cases[] = {
        {"version 3, by OpenSSL", v3.der, utc(2031, 3, 4, 5, 6, 7)},
        {"version 1, by OpenSSL", v1.der, utc(2032, 8, 9, 10, 11, 12)},
        {"GeneralizedTime from 2050, by OpenSSL", generalized.der, utc(2051, 6, 1, 8, 30, 5)},
        {"shortest lengths", shaped(0), utc(2030, 6, 15, 12, 34, 56)},
        {"lengths on one byte", shaped(1), utc(2030, 6, 15, 12, 34, 56)},
        {"lengths on two bytes", shaped(2), utc(2030, 6, 15, 12, 34, 56)},
        {"lengths on three bytes", shaped(3), utc(2030, 6, 15, 12, 34, 56)},
        {"lengths on four bytes", shaped(4), utc(2030, 6, 15, 12, 34, 56)},
        {"no version field", shaped(0, false), utc(2030, 6, 15, 12, 34, 56)},
        {"bytes after the certificate", v3.der + "trailing", utc(2031, 3, 4, 5, 6, 7)},
        {"UTCTime year 49", withValidity(utcTime("240101000000Z") + utcTime("490615120000Z")), utc(2049, 6, 15, 12)},
        {"UTCTime year 50", withValidity(utcTime("240101000000Z") + utcTime("500101000000Z")), utc(1950, 1, 1)},
        {"GeneralizedTime before 2050",
         withValidity(utcTime("240101000000Z") + generalizedTime("20290102030405Z")),
         utc(2029, 1, 2, 3, 4, 5)},
        {"notBefore of any kind is skipped",
         withValidity(tlv(0x04, "?") + utcTime("300615123456Z")),
         utc(2030, 6, 15, 12, 34, 56)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(X509::notAfter(row.der), row.notAfter);
    }
}

// Every row must yield std::nullopt rather than a wrong date or a crash.
TEST(X509, MalformedOrUnexpectedEncodingsGiveNoDate)
{
    auto withValidity = [](QByteArray validity) {
        Shape shape;
        shape.validity = std::move(validity);
        return certificate(shape);
    };
    auto shaped = [](int lengthBytes) {
        Shape shape;
        shape.lengthBytes = lengthBytes;
        return certificate(shape);
    };
    const QByteArray good = certificate(Shape());
    QByteArray indefinite = good;
    // Byte 1 is the outer length byte; 0x80 there asks for an indefinite length, which the reader
    // refuses.
    indefinite[1] = char(0x80); // the outer SEQUENCE in the indefinite form
    QByteArray notSequence = good;
    // 0x31 makes the outer element a SET instead of a SEQUENCE.
    notSequence[0] = char(0x31);
    // The hand-built "validity is not a SEQUENCE" row has no version, so its fourth TBS element
    // takes the place of validity; refusing its 0x31 tag shows that validity is found by position
    // and its tag is checked. The time-text rows show that only the exact form of digits ending in
    // Z is taken, with two year digits in UTCTime and four in GeneralizedTime, no fraction, no
    // offset, and a real month.
    const struct
    {
        const char* what;
        QByteArray der;
    } cases[] = {
        {"empty", ""},
        {"indefinite length", indefinite},
        {"five length bytes", shaped(5)},
        {"certificate is not a SEQUENCE", notSequence},
        {"TBSCertificate is not a SEQUENCE", tlv(0x30, tlv(0x31, "x"))},
        {"validity holds only notBefore", withValidity(utcTime("240101000000Z"))},
        {"validity is empty", withValidity("")},
        {"validity is not a SEQUENCE",
         tlv(0x30, tlv(0x30, tlv(0x02, "\x01") + tlv(0x30, "") + tlv(0x30, "") + tlv(0x31, utcTime("300615123456Z"))))},
        {"fractional seconds", withValidity(utcTime("240101000000Z") + generalizedTime("20300615123456.5Z"))},
        {"offset instead of Z", withValidity(utcTime("240101000000Z") + utcTime("300615123456+0100"))},
        {"no seconds", withValidity(utcTime("240101000000Z") + utcTime("3006151234Z"))},
        {"four-digit year in a UTCTime", withValidity(utcTime("240101000000Z") + utcTime("20300615123456Z"))},
        {"month 13", withValidity(utcTime("240101000000Z") + utcTime("301315123456Z"))},
        {"byte beyond ASCII", withValidity(utcTime("240101000000Z") + tlv(0x17, "30061512345\xd9\xa0Z"))},
        {"time in an OCTET STRING", withValidity(utcTime("240101000000Z") + tlv(0x04, "300615123456Z"))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(X509::notAfter(row.der), std::nullopt);
    }
}

// Every prefix of a readable certificate, from empty to one byte short, must give no date; nothing
// may be read from a partial buffer.
TEST(X509, CertificateCutAnywhereGivesNoDate)
{
    const QByteArray certificates[] = {
        madeByOpenSsl(3, utc(2031, 3, 4)).der,
        madeByOpenSsl(1, utc(2031, 3, 4)).der,
        certificate(Shape{.validity = utcTime("240101000000Z") + utcTime("300615123456Z"), .lengthBytes = 4}),
    };
    for (const QByteArray& der : certificates) {
        // Checking the whole certificate first makes the nullopt results below mean truncation,
        // not an input that never read.
        ASSERT_TRUE(X509::notAfter(der)) << "the whole certificate reads";
        for (qsizetype cut = 0; cut < der.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(X509::notAfter(der.left(cut)), std::nullopt);
        }
    }
}

// Random and mutated inputs, libFuzzer style but bounded and seeded: the reader never reads outside its
// bytes (the sanitizers watch), never moves backwards, and yields a valid date or none.
TEST(X509, FuzzedInputsNeverMisbehave)
{
    // A fixed seed makes every run produce the same inputs, so a failure can be replayed.
    QRandomGenerator random(0x5eed'0001);
    const QByteArray seeds[] = {
        madeByOpenSsl(3, utc(2031, 3, 4)).der,
        madeByOpenSsl(1, utc(2052, 3, 4)).der,
        certificate(Shape{.validity = utcTime("240101000000Z") + utcTime("300615123456Z"), .lengthBytes = 2}),
    };
    // Applies 1 to 4 random edits (the upper bound is exclusive): flip a bit, overwrite a byte,
    // insert a byte, delete a byte, truncate, or copy up to 15 bytes of the input into itself. It
    // stops early once the bytes are empty, since `bounded(0)` is not valid.
    auto mutate = [&random](QByteArray bytes) {
        const int edits = random.bounded(1, 5);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const auto at = qsizetype(random.bounded(int(bytes.size())));
            switch (random.bounded(6)) {
            case 0:
                bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
                break;
            case 1:
                bytes[at] = char(random.bounded(256));
                break;
            case 2:
                bytes.insert(at, char(random.bounded(256)));
                break;
            case 3:
                bytes.remove(at, 1);
                break;
            case 4:
                bytes.truncate(at);
                break;
            default:
                // `mid` clamps a run that would pass the end, so the copied slice can be shorter
                // than drawn.
                bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(1, 16)));
                break;
            }
        }
        return bytes;
    };
    int dates = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray input;
        // Even rounds mutate a seed; `round % 3` on even rounds goes 0, 2, 1, so each of the three
        // seeds is used.
        if (round % 2 == 0) {
            input = mutate(seeds[round % 3]);
        } else {
            input.resize(random.bounded(0, 300));
            for (char& byte : input) {
                byte = char(random.bounded(256));
            }
            // Half of the random rounds start with 0x30 so that the outer SEQUENCE check passes
            // and deeper code runs.
            if (!input.isEmpty() && round % 4 == 1) {
                input[0] = char(0x30); // past the first check more often
            }
        }
        const std::optional<QDateTime> date = X509::notAfter(input);
        if (date) {
            ++dates;
            EXPECT_TRUE(date->isValid());
            EXPECT_GE(date->date().year(), 1) << "four digits at most";
            EXPECT_LE(date->date().year(), 9999);
        }

        // Walks the whole input as a flat run of top-level elements, checking the reader alone
        // after notAfter has seen the same bytes.
        ASN1Reader reader(input);
        qsizetype before = reader.position();
        while (true) {
            const std::optional<ASN1Reader::Element> element = reader.next();
            EXPECT_GE(reader.position(), before);
            EXPECT_LE(reader.position(), input.size());
            if (!element) {
                break;
            }
            // Each element takes at least a tag byte and one length byte, so its content is at
            // most the bytes consumed minus 2.
            EXPECT_LE(element->content.size(), reader.position() - before - 2);
            before = reader.position();
        }
    }
    // At least one mutant must still read to a date, which shows the full path down to the time
    // parsing ran.
    EXPECT_GT(dates, 0) << "some mutants still read, so the deep paths ran";
}
