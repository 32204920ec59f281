#pragma once

#include "platform/Result.h"

#include <QByteArray>

// The few sealing primitives the app needs, on OpenSSL 3's EVP interface. Every function is reentrant and may
// run on any thread; a failure of the library comes back as its description, never as weak output.
namespace crypto
{
/// `count` bytes from the system's secure random generator.
Result<QByteArray> randomBytes(qsizetype count);

/// PBKDF2 (RFC 8018) with HMAC-SHA256: `length` bytes derived from the password bytes as given, the salt and
/// the iteration count (at least 1).
Result<QByteArray> pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, qint64 iterations, int length);

/// AES-256-GCM with a fresh random 96-bit nonce, no additional data and a 128-bit tag, in the combined form:
/// nonce, then ciphertext (as long as the plaintext), then tag. `key` is 32 bytes.
Result<QByteArray> sealAesGcm(const QByteArray& key, const QByteArray& plaintext);

/// Opens the combined form of sealAesGcm(). Fails when it is shorter than nonce and tag or when the tag does
/// not authenticate it; a wrong key and damaged bytes are not told apart.
Result<QByteArray> openAesGcm(const QByteArray& key, const QByteArray& combined);

inline constexpr qsizetype gcmNonceSize = 12;
inline constexpr qsizetype gcmTagSize = 16;
} // namespace crypto
