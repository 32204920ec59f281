/*
 * Builds FakeResponse values. Each static factory sets one mode with its status, body or limits.
 * The chainable setters change one response in place and return it, as in
 * FakeResponse::ok(body).header(name, value).closing().
 */
#include "fakes/net/FakeResponse.h"

FakeResponse FakeResponse::ok(QByteArray body)
{
    return withStatus(200, std::move(body));
}

FakeResponse FakeResponse::withStatus(int status, QByteArray body)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

FakeResponse FakeResponse::redirect(const QUrl& target, int status)
{
    FakeResponse response;
    response.status = status;
    // The body stays empty; the target goes into Location in its encoded form.
    response.headers.append({"Location", target.toEncoded()});
    return response;
}

FakeResponse FakeResponse::silent()
{
    FakeResponse response;
    response.mode = Mode::neverAnswer;
    return response;
}

FakeResponse FakeResponse::cutShort(QByteArray body, qint64 bytesSent)
{
    FakeResponse response;
    response.mode = Mode::closeMidBody;
    response.body = std::move(body);
    // The body is kept whole so its full length can be announced while only `bytesSent` bytes of
    // it go out.
    response.bodyBytesBeforeClose = bytesSent;
    return response;
}

FakeResponse FakeResponse::endlessBody(QByteArray chunk, std::chrono::milliseconds interval)
{
    FakeResponse response;
    response.mode = Mode::endless;
    response.body = std::move(chunk);
    response.chunkInterval = interval;
    return response;
}

FakeResponse FakeResponse::rawBytes(QByteArray bytes)
{
    FakeResponse response;
    response.mode = Mode::raw;
    response.body = std::move(bytes);
    return response;
}

FakeResponse& FakeResponse::header(QByteArray name, QByteArray value)
{
    // Appends, so a name given twice is sent twice, in the order given.
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeResponse& FakeResponse::after(std::chrono::milliseconds wait)
{
    // Replaces any earlier delay rather than adding to it.
    delay = wait;
    return *this;
}

FakeResponse& FakeResponse::closing()
{
    closeConnection = true;
    return *this;
}

QByteArray FakeResponse::reasonPhrase() const
{
    // An explicit reason wins; an unlisted status such as 418 gets "Status".
    if (!reason.isEmpty()) {
        return reason;
    }
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

FakeResponse& FakeResponse::heldBy(FakeGate& held)
{
    // Held through a QPointer, so a gate destroyed before the answer leaves the pointer null.
    gate = &held;
    return *this;
}
