#pragma once

#include "fakes/net/FakeGate.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <utility>

// One scripted answer of FakeHttpServer: what it sends, when, and how it ends.
struct FakeResponse
{
    enum class Mode {
        complete,     // status line, headers and the whole body
        neverAnswer,  // reads the request and stays silent, connection open
        closeMidBody, // announces the whole body, sends `bodyBytesBeforeClose` of it, then closes
        endless,      // a chunked body that never ends: `body` again and again, every `chunkInterval`
        raw,          // `body` sent as it is (no status line, no headers), then the connection closes
    };

    Mode mode = Mode::complete;
    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    /// Sent in this order. Content-Length is added unless given here (or the body is chunked).
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay{0}; // real wait before the first byte of the answer
    bool closeConnection = false;       // answer with "Connection: close" and close afterwards
    qint64 bodyBytesBeforeClose = 0;
    std::chrono::milliseconds chunkInterval{0}; // 0: as fast as the client reads
    QPointer<FakeGate> gate;                    // when set and closed, the answer waits for it to open

    static FakeResponse ok(QByteArray body = {});
    static FakeResponse withStatus(int status, QByteArray body = {});
    static FakeResponse redirect(const QUrl& target, int status = 302);
    static FakeResponse silent();
    static FakeResponse cutShort(QByteArray body, qint64 bytesSent);
    static FakeResponse endlessBody(QByteArray chunk, std::chrono::milliseconds interval);
    static FakeResponse rawBytes(QByteArray bytes);

    FakeResponse& header(QByteArray name, QByteArray value);
    FakeResponse& after(std::chrono::milliseconds wait);
    FakeResponse& closing();
    /// The answer waits until `gate` opens (then after `delay`, if any).
    FakeResponse& heldBy(FakeGate& gate);

    /// The status line's phrase: `reason`, else the usual one for `status`.
    QByteArray reasonPhrase() const;
};
