/*
 * Checks the crypto wrappers against fixed expectations. PBKDF2-HMAC-SHA256 must reproduce the RFC
 * 7914 vectors and refuse a zero iteration count. The AES-GCM seal and open pair is checked
 * through the layout of a sealed box: nonce, then ciphertext, then tag. Any changed byte, wrong
 * key or cut-short box must make opening fail.
 */
#include "platform/crypto/Crypto.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Crypto, Pbkdf2Sha256GivesTheRfc7914Vectors)
{
    struct Case
    {
        QByteArray password;
        QByteArray salt;
        qint64 iterations;
        QByteArray expectedHex;
    };
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256, 64 bytes.
    const Case cases[] = {
        {"passwd",
         "salt",
         1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password",
         "NaCl",
         80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        // The 64-byte length matches the vectors, and the hex of the derived key is compared
        // whole.
        const Result<QByteArray> key = crypto::pbkdf2Sha256(c.password, c.salt, c.iterations, 64);
        ASSERT_TRUE(key.ok()) << key.errorMessage().toStdString();
        EXPECT_EQ(key->toHex(), c.expectedHex);
    }
    // Zero iterations must give an error rather than a key.
    EXPECT_FALSE(crypto::pbkdf2Sha256("p", "s", 0, 32).ok());
}

TEST(Crypto, SealedBoxOpensOnlyWithItsKeyAndWhole)
{
    const QByteArray key(32, 'k');
    const QByteArray plaintext("[{\"a\":1}]");
    const Result<QByteArray> sealed = crypto::sealAesGcm(key, plaintext);
    ASSERT_TRUE(sealed.ok());
    // A 9-byte plaintext gives a box of exactly nonce size plus 9 plus tag size, so the ciphertext
    // is as long as the plaintext.
    ASSERT_EQ(sealed->size(), crypto::gcmNonceSize + plaintext.size() + crypto::gcmTagSize);
    EXPECT_EQ(crypto::openAesGcm(key, *sealed).valueOr({}), plaintext);
    const Result<QByteArray> again = crypto::sealAesGcm(key, plaintext);
    ASSERT_TRUE(again.ok());
    // Sealing the same text twice must start with different nonce bytes.
    EXPECT_NE(sealed->left(crypto::gcmNonceSize), again->left(crypto::gcmNonceSize)); // fresh nonce

    QByteArray flipped = *sealed;
    // One bit of the third ciphertext byte is flipped, so the tag no longer matches.
    flipped[crypto::gcmNonceSize + 2] = char(flipped[crypto::gcmNonceSize + 2] ^ 0x01);
    EXPECT_FALSE(crypto::openAesGcm(key, flipped).ok());
    EXPECT_FALSE(crypto::openAesGcm(QByteArray(32, 'x'), *sealed).ok());
    // A box cut down to its first 27 bytes is refused as well.
    EXPECT_FALSE(crypto::openAesGcm(key, sealed->left(27)).ok());
}
