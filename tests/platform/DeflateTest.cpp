/*
 * Checks raw deflate and inflate: round trips in memory and streamed into a QIODevice, and refusal
 * of damaged streams. Every inflate error starts with "zlib: ", and the in-memory and streamed
 * forms must report the same message. A size bound stops inflation where the content would cross
 * it, and nothing past it reaches the device. DeflateCountingDevice serves as the streaming sink.
 * It records the total and the largest single write, and it can refuse writes past a set room to
 * show that a device error comes back unchanged.
 */
#include "platform/compression/Deflate.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{
// 1 << 40 is 1 TiB, far above any content here, so in the cases that use it the bound never
// decides the outcome.
constexpr qint64 deflateNoBound = qint64(1) << 40;

// A device that keeps nothing: it counts what it is given and remembers the largest single write, or refuses
// every write after `room` bytes.
class DeflateCountingDevice final : public QIODevice
{
public:
    // A room of -1 means no limit. The device is opened WriteOnly here so that writes reach
    // writeData at once.
    explicit DeflateCountingDevice(qint64 room = -1)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }
    // Sum of the bytes accepted so far; a refused write adds nothing.
    qint64 total = 0;
    qint64 largestWrite = 0;

protected:
    // Reading is refused; the device is only a sink.
    qint64 readData(char*, qint64) override
    {
        return -1;
    }
    qint64 writeData(const char*, qint64 size) override
    {
        // A write that would take the total past the room is refused whole. With room 1 MiB and
        // total 1 MiB minus 10, a 64 KiB write returns -1 and the total stays as it was.
        if (m_room >= 0 && total + size > m_room) {
            setErrorString(QStringLiteral("no space left"));
            return -1;
        }
        total += size;
        largestWrite = std::max(largestWrite, size);
        return size;
    }

private:
    qint64 m_room;
};
} // namespace

TEST(Deflate, RawStreamInflatesBackWholeAndDamageIsRefused)
{
    // Larger than one output step of the inflater, and half incompressible.
    QByteArray original(300 * 1024, 'a');
    // A fixed seed makes the random half the same on every run.
    QRandomGenerator random(11);
    // The first half becomes random bytes, while the second half stays 'a'.
    for (qsizetype i = 0; i < original.size() / 2; ++i) {
        original[i] = char(random.bounded(256));
    }
    const Result<QByteArray> stream = compression::deflateRaw(original);
    ASSERT_TRUE(stream.ok());
    const Result<QByteArray> inflated = compression::inflateRaw(*stream, deflateNoBound);
    ASSERT_TRUE(inflated.ok()) << inflated.errorMessage().toStdString();
    EXPECT_EQ(*inflated, original);
    // An empty input must inflate back to empty. The "?" fallback makes a failure differ from an
    // empty success.
    EXPECT_EQ(compression::inflateRaw(*compression::deflateRaw({}), deflateNoBound).valueOr("?"), QByteArray());

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // The streaming form returns the number of bytes written to the device.
    const Result<qint64> streamed = compression::inflateRaw(*stream, buffer, deflateNoBound);
    ASSERT_TRUE(streamed.ok()) << streamed.errorMessage().toStdString();
    EXPECT_EQ(*streamed, original.size());
    EXPECT_EQ(buffer.data(), original);

    // Each row names a damaged stream, and both inflate forms must refuse it with the same
    // message.
    const struct
    {
        const char* name;
        QByteArray stream;
    } damaged[] = {
        {"truncated", stream->left(stream->size() / 2)},
        {"bytes after the end", *stream + "more"},
        {"a zlib header, not a raw stream", qCompress(original).mid(4)},
        {"empty", QByteArray()},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> result = compression::inflateRaw(c.stream, deflateNoBound);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.errorMessage().startsWith(QStringLiteral("zlib: ")));
        DeflateCountingDevice device;
        const Result<qint64> written = compression::inflateRaw(c.stream, device, deflateNoBound);
        ASSERT_FALSE(written.ok());
        // The streamed form must fail with the same message as the in-memory one.
        EXPECT_EQ(written.errorMessage(), result.errorMessage());
    }
}

TEST(Deflate, AContentPastTheBoundIsRefusedWhereItCrossesIt)
{
    // 64 MiB of zeros in a stream of about 64 KiB: what a crafted backup would hold.
    const QByteArray zeros(64 << 20, '\0');
    const Result<QByteArray> bomb = compression::deflateRaw(zeros);
    ASSERT_TRUE(bomb.ok());
    // The 64 MiB must compress to under 128 KiB, a ratio above 500, so the bound and not the input
    // size is what protects.
    ASSERT_LT(bomb->size(), 128 * 1024);

    // The bound is inclusive. Exactly 64 MiB fits, and one byte less is refused, as are 1 MiB and
    // 0.
    const struct
    {
        qint64 bound;
        bool fits;
    } cases[] = {
        {zeros.size(), true},
        {zeros.size() - 1, false},
        {1 << 20, false},
        {0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        const Result<QByteArray> inMemory = compression::inflateRaw(*bomb, c.bound);
        DeflateCountingDevice device;
        const Result<qint64> streamed = compression::inflateRaw(*bomb, device, c.bound);
        EXPECT_EQ(inMemory.ok(), c.fits);
        EXPECT_EQ(streamed.ok(), c.fits);
        // Even on refusal, the device must have received at most the bound.
        EXPECT_LE(device.total, c.bound) << "nothing past the bound reaches the device";
        if (!c.fits) {
            EXPECT_TRUE(inMemory.errorMessage().startsWith(QStringLiteral("zlib: the content is larger than ")))
                << inMemory.errorMessage().toStdString();
            EXPECT_EQ(streamed.errorMessage(), inMemory.errorMessage());
        }
    }
    // The bound appears in the message in MiB: 1 << 20 reads as "1 MiB".
    EXPECT_EQ(compression::inflateRaw(*bomb, 1 << 20).errorMessage(),
              QStringLiteral("zlib: the content is larger than 1 MiB"));
}

TEST(Deflate, StreamingHandsTheContentOverInStepsAndReportsARefusedWrite)
{
    // 32 MiB of zeros, which is far more than one inflater step.
    const QByteArray zeros(32 << 20, '\0');
    const Result<QByteArray> stream = compression::deflateRaw(zeros);
    ASSERT_TRUE(stream.ok());

    DeflateCountingDevice device;
    const Result<qint64> written = compression::inflateRaw(*stream, device, deflateNoBound);
    ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
    EXPECT_EQ(*written, zeros.size());
    EXPECT_EQ(device.total, zeros.size());
    // Never more than one step of the inflater at a time: the content is not gathered first.
    EXPECT_LE(device.largestWrite, 64 * 1024);

    // With 1 MiB of room, a later write of the 32 MiB is refused, and the device's own error
    // string is what inflateRaw reports.
    DeflateCountingDevice full(1 << 20);
    const Result<qint64> refused = compression::inflateRaw(*stream, full, deflateNoBound);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("no space left"));
}
