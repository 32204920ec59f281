/*
 * Helpers for the HTTP engine clients: the path of a key from keychain bytes through strict UTF-8
 * decoding and trimming, the POST request they send, and the text of a failed status.
 */
#include "writing/EngineHttp.h"

#include "model/Keychain.h"
#include "platform/async/AppClock.h"
#include "platform/text/Characters.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <chrono>

namespace engineHttp
{
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // A stateless decoder decodes all the bytes in one call, and hasError then tells whether any
    // sequence was malformed, so one bad byte rejects the whole text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> loadKey(const QString& account)
{
    const std::optional<QByteArray> bytes = Keychain::load(account);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<QString> text = strictUtf8(*bytes);
    if (!text) {
        return std::nullopt;
    }
    QString key = text::trimmingWhiteSpaceAndLineBreaks(*text);
    if (key.isEmpty()) {
        return std::nullopt;
    }
    return key;
}

QCoro::Task<std::optional<QString>> readKey(QString account)
{
    // The account is copied into the lambda, so the worker thread holds its own string while the
    // coroutine waits on the future.
    co_return co_await QtConcurrent::run([account] { return loadKey(account); });
}

bool saveKey(const QString& account, const QString& key)
{
    const QString trimmed = text::trimmingWhiteSpaceAndLineBreaks(key);
    // A blank key deletes the item rather than store an empty one, so a key saved through here is
    // never blank.
    return trimmed.isEmpty() ? Keychain::delete_(account) : Keychain::save(account, trimmed.toUtf8());
}

HttpRequest postJson(const QUrl& url, QList<HttpHeaders::Field> headers, const QJsonObject& body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers.append(HttpHeaders::Field{"Content-Type", "application/json"});
    // The caller's headers come after Content-Type, in their given order.
    request.headers.append(headers);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.redirects = RedirectPolicy::none;
    request.idleTimeout = std::chrono::seconds(900);
    request.totalTimeout = std::chrono::seconds(1800);
    request.clock = &async::appClock();
    return request;
}

QString statusMessage(int status, const QByteArray& body)
{
    return QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(" — ")
           + characters::prefix(strictUtf8(body).value_or(QString()), 300);
}
} // namespace engineHttp
