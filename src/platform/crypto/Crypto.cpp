/*
 * Provides random bytes, PBKDF2 key derivation and AES-256-GCM sealing on OpenSSL's EVP calls, and
 * turns each library failure into an Error that carries the library's own message. Each cipher
 * operation owns its EVP context through a unique_ptr whose deleter frees it on every return path.
 * sealAesGcm draws its nonce through randomBytes and lays nonce, ciphertext and tag out in one
 * buffer. openAesGcm splits that same layout apart again with the shared gcmNonceSize and
 * gcmTagSize constants. Size checks before each call keep every length inside the int range that
 * the library's parameters take.
 */
#include "platform/crypto/Crypto.h"

#include <QString>

#include <limits>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace crypto
{
namespace
{
// Deleter that lets unique_ptr release a cipher context, so an early return after
// EVP_CIPHER_CTX_new cannot leak it.
struct CryptoCipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const
    {
        EVP_CIPHER_CTX_free(context);
    }
};
using CryptoCipherContext = std::unique_ptr<EVP_CIPHER_CTX, CryptoCipherContextFree>;

// The library's own words for its last failure, with what we were doing.
Error cryptoFailure(const char* what)
{
    // Takes the oldest queued error code, then empties the thread's error queue so that a later
    // failure does not report a stale entry; with an empty queue the code is 0 and only `what` is
    // reported.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    QString message = QString::fromLatin1(what);
    if (code != 0) {
        // ERR_error_string_n writes at most the buffer's size, terminator included, so a long
        // library message is cut short instead of overrunning.
        char buffer[256] = {};
        ERR_error_string_n(code, buffer, sizeof buffer);
        message += QStringLiteral(": ") + QString::fromLatin1(buffer);
    }
    return Error{message};
}

// Views a QByteArray's storage as the unsigned char pointers that OpenSSL's signatures take; this
// overload uses data(), which gives a writable buffer.
auto* cryptoBytes(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

const auto* cryptoBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}
} // namespace

Result<QByteArray> randomBytes(qsizetype count)
{
    // RAND_bytes takes an int length, so counts above INT_MAX are refused before the narrowing
    // cast; zero passes this check.
    if (count < 0 || count > std::numeric_limits<int>::max()) {
        return Error{QStringLiteral("random generator: invalid length")};
    }
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(cryptoBytes(bytes), int(count)) != 1) {
        return cryptoFailure("random generator");
    }
    return bytes;
}

Result<QByteArray> pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, qint64 iterations, int length)
{
    // The iteration count is passed as int, hence its upper bound; length is already an int and
    // only needs to be positive.
    if (iterations < 1 || iterations > std::numeric_limits<int>::max() || length < 1) {
        return Error{QStringLiteral("key derivation: invalid parameters")};
    }
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(),
                          int(password.size()),
                          cryptoBytes(salt),
                          int(salt.size()),
                          int(iterations),
                          EVP_sha256(),
                          length,
                          cryptoBytes(key))
        != 1) {
        return cryptoFailure("key derivation");
    }
    return key;
}

Result<QByteArray> sealAesGcm(const QByteArray& key, const QByteArray& plaintext)
{
    // A 32-byte key selects AES-256. The plaintext bound leaves room below INT_MAX for the 28
    // bytes of nonce and tag, so both the combined size and the int cast of the plaintext length
    // stay in range.
    if (key.size() != 32 || plaintext.size() > std::numeric_limits<int>::max() - 64) {
        return Error{QStringLiteral("AES-GCM: invalid key or length")};
    }
    Result<QByteArray> nonce = randomBytes(gcmNonceSize);
    if (!nonce) {
        return nonce.error();
    }
    CryptoCipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        return cryptoFailure("AES-GCM");
    }
    // Nonce, then ciphertext of plaintext.size() bytes, then tag: a 100-byte plaintext gives 12 +
    // 100 + 16 = 128 bytes.
    QByteArray combined(gcmNonceSize + plaintext.size() + gcmTagSize, Qt::Uninitialized);
    std::copy(nonce->cbegin(), nonce->cend(), combined.begin());
    unsigned char* out = cryptoBytes(combined) + gcmNonceSize;
    int written = 0;
    int finalWritten = 0;
    // GCM is a stream mode, so Update writes exactly the plaintext's length and Final adds
    // nothing; the sum check confirms this before the tag, available only after Final, is fetched
    // into the last 16 bytes.
    if (EVP_EncryptInit_ex2(context.get(), EVP_aes_256_gcm(), cryptoBytes(key), cryptoBytes(*nonce), nullptr) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, cryptoBytes(plaintext), int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1
        || written + finalWritten != plaintext.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(gcmTagSize), out + plaintext.size()) != 1) {
        return cryptoFailure("AES-GCM");
    }
    return combined;
}

Result<QByteArray> openAesGcm(const QByteArray& key, const QByteArray& combined)
{
    if (key.size() != 32) {
        return Error{QStringLiteral("AES-GCM: invalid key")};
    }
    if (combined.size() < gcmNonceSize + gcmTagSize || combined.size() > std::numeric_limits<int>::max()) {
        return Error{QStringLiteral("AES-GCM: sealed box too short")};
    }
    // At the minimum of 28 bytes the ciphertext is empty and only the tag is checked.
    const qsizetype cipherSize = combined.size() - gcmNonceSize - gcmTagSize;
    const unsigned char* nonce = cryptoBytes(combined);
    const unsigned char* cipher = nonce + gcmNonceSize;
    // A separate copy of the tag, because the ctrl call below takes a non-const pointer while
    // `combined` is const.
    QByteArray tag = combined.right(gcmTagSize);
    CryptoCipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        return cryptoFailure("AES-GCM");
    }
    QByteArray plaintext(cipherSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex2(context.get(), EVP_aes_256_gcm(), cryptoBytes(key), nonce, nullptr) != 1
        || EVP_DecryptUpdate(context.get(), cryptoBytes(plaintext), &written, cipher, int(cipherSize)) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(gcmTagSize), tag.data()) != 1) {
        return cryptoFailure("AES-GCM");
    }
    // Final is where GCM compares the computed tag with the one set above, so a failure here means
    // the key or the bytes do not authenticate; the plaintext already written by Update is
    // dropped. The queue is cleared because this outcome is reported with its own message.
    if (EVP_DecryptFinal_ex(context.get(), cryptoBytes(plaintext) + written, &finalWritten) != 1) {
        ERR_clear_error();
        return Error{QStringLiteral("AES-GCM: authentication failed")};
    }
    return plaintext;
}
} // namespace crypto
