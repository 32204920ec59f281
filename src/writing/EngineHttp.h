#pragma once

#include "platform/net/Http.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

// What the two AI web clients share: their keys in the keychain, their requests and the first reading of
// the answers.
namespace engineHttp
{
/// The bytes as text when they are well-formed UTF-8; nothing otherwise.
std::optional<QString> strictUtf8(const QByteArray& bytes);

/// The key kept under `account`: its UTF-8 text trimmed of white space and line breaks; nothing when there
/// is no item, it is not UTF-8 or nothing is left.
std::optional<QString> loadKey(const QString& account);

/// loadKey() on a worker thread: the Secret Service may take its time.
QCoro::Task<std::optional<QString>> readKey(QString account);

/// Stores `key` trimmed of white space and line breaks under `account`, or deletes the item when nothing is
/// left. Returns whether the keychain took it (it logs a refusal, without the secret).
bool saveKey(const QString& account, const QString& key);

/// A POST of `body` as compact JSON to `url`, with `headers` after "Content-Type" in that order. No redirect
/// is followed (the key would go along) and the certificate is verified. The service sends nothing until
/// the whole answer is written, web searches included: the limits are 900 s of silence and 1800 s for the
/// whole exchange, on the app's continuous clock.
HttpRequest postJson(const QUrl& url, QList<HttpHeaders::Field> headers, const QJsonObject& body);

/// "HTTP ", the status, " — " and the first 300 characters of the body (nothing of it when it is not
/// UTF-8).
QString statusMessage(int status, const QByteArray& body);
} // namespace engineHttp
