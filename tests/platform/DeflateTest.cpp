#include "platform/compression/Deflate.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

TEST(Deflate, RawStreamInflatesBackWholeAndDamageIsRefused)
{
    // Larger than one output step of the inflater, and half incompressible.
    QByteArray original(300 * 1024, 'a');
    QRandomGenerator random(11);
    for (qsizetype i = 0; i < original.size() / 2; ++i) {
        original[i] = char(random.bounded(256));
    }
    const Result<QByteArray> stream = compression::deflateRaw(original);
    ASSERT_TRUE(stream.ok());
    const Result<QByteArray> inflated = compression::inflateRaw(*stream);
    ASSERT_TRUE(inflated.ok()) << inflated.errorMessage().toStdString();
    EXPECT_EQ(*inflated, original);
    EXPECT_EQ(compression::inflateRaw(*compression::deflateRaw({})).valueOr("?"), QByteArray());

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
        const Result<QByteArray> result = compression::inflateRaw(c.stream);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.errorMessage().startsWith(QStringLiteral("zlib: ")));
    }
}
