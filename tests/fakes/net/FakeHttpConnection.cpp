/*
 * Serves HTTP/1.1 on one accepted socket: incoming bytes gather in m_buffer, process() parses one
 * request at a time, the shared state records it and picks its response, and answer() writes that
 * response as its mode says. Requests are answered strictly in order; m_busy stops parsing until
 * done() ends the current answer and calls process() again for a request already buffered.
 * m_inFlight mirrors the shared in-flight count: set when a request is recorded and cleared by
 * whichever of done() or settle() runs first. A TLS connection that ends unencrypted before any
 * request is counted as a failed handshake.
 */
#include "fakes/net/FakeHttpConnection.h"

#include <QSslSocket>

#include <memory>
#include <utility>

namespace
{
// A head that passes this size with no blank line yet is rejected instead of buffered without end.
constexpr qsizetype s_maxHeadBytes = 64 * 1024;
// Unthrottled endless bodies stop being queued once this many bytes wait in the socket and resume
// on bytesWritten, keeping memory bounded for a slow reader.
constexpr qint64 s_endlessBacklog = 256 * 1024;
} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket* socket,
                                       int id,
                                       bool tls,
                                       std::shared_ptr<FakeHttpShared> shared,
                                       std::function<void(const FakeRequest&)> notify,
                                       QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_id(id)
    , m_tls(tls)
    , m_shared(std::move(shared))
    , m_notify(std::move(notify))
{
    // The socket becomes a child, so it goes when the connection deletes itself.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        m_buffer.append(m_socket->readAll());
        process();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        // Only unthrottled endless mode refills on writes; timed mode sends from its timer.
        if (m_endless && m_endless->chunkInterval.count() == 0) {
            pumpEndless();
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { gone(); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
        // Only an error that leaves the socket unconnected ends the connection.
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            gone();
        }
    });
}

FakeHttpConnection::~FakeHttpConnection()
{
    // Safe to call after gone(): both steps in settle() are guarded by flags.
    settle();
}

// The connection ends: a request still waiting for its answer is no longer in flight.
void FakeHttpConnection::gone()
{
    settle();
    // Stopping the timer keeps chunks from being written to a closed socket; deleteLater because
    // this may run inside one of the socket's signals.
    m_endlessTimer.stop();
    deleteLater();
}

void FakeHttpConnection::settle()
{
    // Checked once per connection.
    if (m_tls && !m_countedHandshake) {
        m_countedHandshake = true;
        if (!static_cast<QSslSocket*>(m_socket)->isEncrypted() && !m_sawRequest) {
            QMutexLocker lock(&m_shared->mutex);
            ++m_shared->failedHandshakes;
        }
    }
    if (m_inFlight) {
        m_inFlight = false;
        m_shared->answered();
    }
}

void FakeHttpConnection::process()
{
    // Loops to handle several pipelined requests already buffered, but stops while one is being
    // answered or once the connection is closing.
    while (!m_busy && !m_closing) {
        bool malformed = false;
        std::optional<FakeRequest> request = parseOne(malformed);
        if (malformed) {
            // The rest of the buffer is never parsed: the connection answers 400 and closes.
            FakeResponse bad = FakeResponse::withStatus(400, "malformed request\n");
            m_closing = true;
            write(head(bad, true, bad.body.size()) + bad.body);
            m_socket->disconnectFromHost();
            return;
        }
        if (!request) {
            return;
        }
        handle(std::move(*request));
    }
}

std::optional<FakeRequest> FakeHttpConnection::parseOne(bool& malformed)
{
    // Blank lines before a request line are skipped.
    while (m_buffer.startsWith("\r\n")) {
        m_buffer.remove(0, 2);
    }
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // No full head yet: wait for more bytes unless already past 64 KiB.
        malformed = m_buffer.size() > s_maxHeadBytes;
        return std::nullopt;
    }
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    FakeRequest request;
    request.requestLine = lines.first().trimmed();
    const QList<QByteArray> parts = request.requestLine.split(' ');
    // Example: "GET /a HTTP/1.1" gives three parts; "GET /a", or a double space, gives another
    // count and a 400.
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) {
        malformed = true;
        return std::nullopt;
    }
    request.method = parts.at(0);
    request.target = parts.at(1);
    request.version = parts.at(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).chopped(lines.at(i).endsWith('\r') ? 1 : 0);
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or starting with one, is malformed.
        if (colon <= 0) {
            malformed = true;
            return std::nullopt;
        }
        request.headers.append(line.left(colon), line.mid(colon + 1).trimmed());
    }
    qsizetype consumed = headEnd + 4;
    // Chunked wins when both length headers are present; with neither, the request has no body.
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        std::optional<qsizetype> end = readChunked(consumed, request.body, malformed);
        if (!end) {
            return std::nullopt;
        }
        consumed = *end;
    } else if (request.headers.contains("Content-Length")) {
        bool ok = false;
        const qsizetype length = request.header("Content-Length").toLongLong(&ok);
        if (!ok || length < 0) {
            malformed = true;
            return std::nullopt;
        }
        // Nothing is consumed while the body is incomplete, so the whole request is parsed again
        // when more bytes arrive.
        if (m_buffer.size() < consumed + length) {
            return std::nullopt;
        }
        request.body = m_buffer.mid(consumed, length);
        consumed += length;
    }
    m_buffer.remove(0, consumed);
    request.connection = m_id;
    request.tls = m_tls;
    return request;
}

// The end of a chunked body starting at `from`, its data appended to `body`; nothing while incomplete.
std::optional<qsizetype> FakeHttpConnection::readChunked(qsizetype from, QByteArray& body, bool& malformed) const
{
    QByteArray data;
    qsizetype at = from;
    while (true) {
        const qsizetype lineEnd = m_buffer.indexOf("\r\n", at);
        if (lineEnd < 0) {
            return std::nullopt;
        }
        QByteArray sizeText = m_buffer.mid(at, lineEnd - at);
        // Chunk extensions after ';' are dropped; example: "1a;x=y" gives 26 bytes.
        sizeText = sizeText.left(sizeText.indexOf(';') < 0 ? sizeText.size() : sizeText.indexOf(';')).trimmed();
        bool ok = false;
        const qsizetype size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            malformed = true;
            return std::nullopt;
        }
        at = lineEnd + 2;
        if (size == 0) {
            // Trailer fields, then an empty line.
            const qsizetype end = m_buffer.indexOf("\r\n", at) == at ? at : m_buffer.indexOf("\r\n\r\n", at);
            if (end < 0) {
                return std::nullopt;
            }
            body = data;
            // Example: "0\r\n\r\n" ends at `at + 2`, just past the final CRLF. `body` is only set
            // here, so an incomplete body leaves it untouched.
            return end == at ? at + 2 : end + 4;
        }
        // The chunk data and the CRLF after it must both be buffered before any of it is taken.
        if (m_buffer.size() < at + size + 2) {
            return std::nullopt;
        }
        data.append(m_buffer.mid(at, size));
        at += size + 2;
    }
}

void FakeHttpConnection::handle(FakeRequest request)
{
    // Once a request came, a close without encryption is no longer counted as a failed handshake.
    m_sawRequest = true;
    const FakeResponse response = m_shared->record(request);
    m_inFlight = true;
    // Keeps process() from parsing the next request until done().
    m_busy = true;
    const bool headOnly = request.method == "HEAD";
    const QByteArray connection = request.header("Connection").toLower();
    // Example: an HTTP/1.0 request with no Connection header closes after its answer; "keep-alive"
    // keeps it open.
    const bool clientCloses = connection == "close" || (request.version == "HTTP/1.0" && connection != "keep-alive");
    // Called after recording and before any answer, so the test sees the request while it is still
    // in flight.
    m_notify(request);
    if (response.mode == FakeResponse::Mode::neverAnswer) {
        return; // busy until the client goes away
    }
    const bool closeAfter = response.closeConnection || clientCloses;
    if (response.gate && !response.gate->isOpen()) {
        FakeResponse opened = response;
        // The copy drops the gate so the released answer does not wait again.
        opened.gate = nullptr;
        // Both paths below run in this connection's thread; the flag keeps them from answering twice.
        auto sent = std::make_shared<bool>(false);
        const auto release = [this, opened, headOnly, closeAfter, sent] {
            if (!std::exchange(*sent, true)) {
                answerAfterDelay(opened, headOnly, closeAfter);
            }
        };
        // Queued when the gate lives in another thread; forgotten if this connection goes first.
        connect(response.gate.data(), &FakeGate::opened, this, release, Qt::SingleShotConnection);
        if (response.gate->isOpen()) {
            release(); // opened from another thread between the check and the connection
        }
        return;
    }
    answerAfterDelay(response, headOnly, closeAfter);
}

void FakeHttpConnection::answerAfterDelay(const FakeResponse& response, bool headOnly, bool closeAfter)
{
    // A zero delay answers at once, inside the same call chain.
    if (response.delay.count() > 0) {
        // The timer takes this connection as context, so the delayed answer is dropped if the
        // connection is deleted first.
        QTimer::singleShot(response.delay, this, [this, response, headOnly, closeAfter] {
            answer(response, headOnly, closeAfter);
        });
    } else {
        answer(response, headOnly, closeAfter);
    }
}

// `contentLength`: announced unless the response names its own; nothing: a chunked body, or none at
// all for 204 and 304.
QByteArray
FakeHttpConnection::head(const FakeResponse& response, bool closeAfter, std::optional<qint64> contentLength) const
{
    const bool noContent = response.status == 204 || response.status == 304;
    QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reasonPhrase() + "\r\n";
    bool hasLength = false;
    bool hasEncoding = false;
    for (const auto& [name, value] : response.headers) {
        text += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        hasEncoding = hasEncoding || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
    }
    // Example: a 200 with body "ok" and no headers of its own gets "Content-Length: 2"; a response
    // naming its own length keeps it.
    if (contentLength && !hasLength) {
        text += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    }
    // Without a length or its own Transfer-Encoding the body is chunked, except for 204 and 304,
    // which announce neither.
    if (!contentLength && !hasEncoding && !noContent) {
        text += "Transfer-Encoding: chunked\r\n";
    }
    if (closeAfter) {
        text += "Connection: close\r\n";
    }
    return text + "\r\n";
}

void FakeHttpConnection::answer(const FakeResponse& response, bool headOnly, bool closeAfter)
{
    const bool noContent = response.status == 204 || response.status == 304;
    const bool bodiless = headOnly || noContent;
    switch (response.mode) {
    case FakeResponse::Mode::neverAnswer:
        return;
    case FakeResponse::Mode::complete:
        // 204 and 304 carry no body and announce none; a HEAD announces the GET's.
        write(head(response, closeAfter, noContent ? std::nullopt : std::optional<qint64>(response.body.size()))
              + (bodiless ? QByteArray() : response.body));
        done(closeAfter);
        return;
    case FakeResponse::Mode::closeMidBody:
        // Announces the full length but sends only the first bodyBytesBeforeClose bytes, so the
        // client sees a truncated body.
        write(head(response, true, response.body.size()) + response.body.left(response.bodyBytesBeforeClose));
        done(true);
        return;
    case FakeResponse::Mode::raw:
        // The body goes out as is, with no head added, then the connection closes.
        write(response.body);
        done(true);
        return;
    case FakeResponse::Mode::endless:
        write(head(response, closeAfter, std::nullopt));
        // Kept so sendChunk() and pumpEndless() repeat the same body for as long as the connection
        // lives.
        m_endless = response;
        if (response.chunkInterval.count() > 0) {
            connect(&m_endlessTimer, &QTimer::timeout, this, [this] { sendChunk(); });
            m_endlessTimer.start(response.chunkInterval);
        } else {
            pumpEndless();
        }
        return; // in flight until the client goes away
    }
}

void FakeHttpConnection::sendChunk()
{
    // Example: a 10-byte body goes out as "a\r\n", the body, then CRLF; the chunked stream is
    // never ended.
    write(QByteArray::number(m_endless->body.size(), 16) + "\r\n" + m_endless->body + "\r\n");
}

void FakeHttpConnection::pumpEndless()
{
    // An empty body is never sent here, since its zero-size chunk would read as the end of the
    // stream.
    while (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < s_endlessBacklog
           && !m_endless->body.isEmpty()) {
        sendChunk();
    }
}

void FakeHttpConnection::write(const QByteArray& bytes)
{
    m_socket->write(bytes);
}

void FakeHttpConnection::done(bool closeAfter)
{
    // Clearing the mark first keeps settle() from counting the same request again when the socket
    // closes.
    if (m_inFlight) {
        m_inFlight = false;
        m_shared->answered();
    }
    m_busy = false;
    if (closeAfter) {
        m_closing = true;
        m_socket->disconnectFromHost(); // after what is written has gone out
        return;
    }
    // Not closing: answer any next request already buffered.
    process();
}
