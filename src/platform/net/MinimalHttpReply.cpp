/*
 * Implements a one-shot HTTP/1.1 client as a QNetworkReply. start() checks the address, method and
 * headers and opens a plain or TLS socket; once it is connected or encrypted, sendRequest() writes
 * the whole request in one buffer. Each arrival of data is appended to m_input and run through
 * parse(), a state machine over m_stage that takes lines for the status line, fields, chunk sizes
 * and trailer, and counted bytes for bodies and chunks. Body bytes pass through deliver() into
 * m_readable, which readData() drains for the caller. Every end passes through fail() or
 * complete() into finish(), which closes the socket; later calls see isFinished() and return.
 */
#include "platform/net/MinimalHttpReply.h"

#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Longest header section (status line, fields, or a chunk's size line) taken from a peer before it counts
// as not speaking HTTP: a server that never ends its header must not fill the memory.
constexpr qsizetype s_maxHeaderBytes = 256 * 1024;

bool isTokenCharacter(char c)
{
    static constexpr QByteArrayView s_punctuation("!#$%&'*+-.^_`|~");
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || s_punctuation.contains(c);
}

// Methods and field names must be non-empty tokens, so no request line can start with a space and
// no field line with a colon.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (!isTokenCharacter(c)) {
            return false;
        }
    }
    return true;
}

// A value holding CR, LF or NUL could end its header line early and start lines of its own;
// start() refuses such a request before connecting.
bool holdsLineBreakOrNul(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Spaces and tabs around a field value are not part of it (RFC 9110, "OWS").
QByteArray trimmedValue(const QByteArray& value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && (value[begin] == ' ' || value[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t')) {
        --end;
    }
    // Never a null array: an empty value is still a field.
    return begin == end ? QByteArray("") : value.mid(begin, end - begin);
}

// Accepts plain digits only, with no sign or spaces: "0012" gives 12. Stopping once value passes
// (max-9)/10 keeps value*10+digit within qint64.
std::optional<qint64> parseDecimal(const QByteArray& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > (std::numeric_limits<qint64>::max() - 9) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Maps socket errors onto QNetworkReply codes so callers classify this reply's failures as any
// other reply's. The three TLS errors all become SslHandshakeFailedError, and anything unlisted
// becomes UnknownNetworkError.
QNetworkReply::NetworkError replyError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::NetworkError: // no route to the network or the host
        return QNetworkReply::TemporaryNetworkFailureError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}
} // namespace

// The reply is opened unbuffered, so QIODevice::read calls readData directly and the body lives
// only in m_readable. The zero-delay timer keeps anything from happening before the event loop
// runs, which gives the caller time to connect every signal.
MinimalHttpReply::MinimalHttpReply(const QNetworkRequest& request, QByteArray method, QByteArray body, QObject* parent)
    : QNetworkReply(parent)
    , m_method(std::move(method))
    , m_requestBody(std::move(body))
    , m_sslConfiguration(request.sslConfiguration())
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::CustomOperation);
    setAttribute(QNetworkRequest::CustomVerbAttribute, m_method);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QTimer::singleShot(0, this, &MinimalHttpReply::start);
}

// The socket is this reply's child and is deleted after this body runs; cutting its connections
// first keeps signals emitted during that deletion from reaching a half-destroyed reply.
MinimalHttpReply::~MinimalHttpReply()
{
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
    }
}

void MinimalHttpReply::start()
{
    // When abort() runs before the timer fires, the reply is already finished and m_socket is
    // still null, so nothing may be opened.
    if (isFinished()) {
        return; // aborted before it started
    }
    m_started = true;
    const QUrl target = url();
    const bool tls = target.scheme() == QLatin1String("https");
    // The checks run here rather than in the constructor so that a failure reaches the caller
    // through signals it has had time to connect.
    if (!target.isValid() || target.host().isEmpty() || (!tls && target.scheme() != QLatin1String("http"))) {
        fail(ProtocolUnknownError, QStringLiteral("Not an http or https address"));
        return;
    }
    if (!isToken(m_method)) {
        fail(ProtocolUnknownError, QStringLiteral("Not a valid HTTP method"));
        return;
    }
    const QList<QByteArray> names = request().rawHeaderList();
    for (const QByteArray& name : names) {
        if (!isToken(name) || holdsLineBreakOrNul(request().rawHeader(name))) {
            fail(ProtocolUnknownError, QStringLiteral("A request header is not valid HTTP"));
            return;
        }
    }

    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::readyRead, this, &MinimalHttpReply::readSocket);
    connect(m_socket, &QSslSocket::disconnected, this, &MinimalHttpReply::socketClosed);
    // A peer closing the connection arrives as RemoteHostClosedError and goes to socketClosed,
    // where a body that ends at the close completes instead of failing.
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            socketClosed();
        } else {
            socketFailed();
        }
    });
    const quint16 port = quint16(target.port(tls ? 443 : 80));
    Q_EMIT socketStartedConnecting();
    if (!tls) {
        connect(m_socket, &QSslSocket::connected, this, &MinimalHttpReply::sendRequest);
        m_socket->connectToHost(target.host(), port);
        return;
    }
    // Copying the socket's configuration lets sslConfigurationImplementation report the peer's
    // chain. A handler of encrypted may abort the reply, hence the isFinished check before
    // sending.
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        m_sslConfiguration = m_socket->sslConfiguration();
        setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, true);
        Q_EMIT encrypted();
        if (!isFinished()) {
            sendRequest();
        }
    });
    // The configuration is copied before sslErrors is emitted, so a handler can read the rejected
    // chain.
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Reported, never ignored: the handshake then fails and errorOccurred follows.
        m_sslConfiguration = m_socket->sslConfiguration();
        Q_EMIT sslErrors(errors);
    });
    m_socket->setSslConfiguration(request().sslConfiguration());
    m_socket->connectToHostEncrypted(target.host(), port);
}

void MinimalHttpReply::sendRequest()
{
    const QUrl target = url();
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) {
        path = "/";
    }
    if (target.hasQuery()) {
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    }
    QByteArray host = target.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) {
        host = '[' + host + ']'; // an IPv6 literal
    }
    const bool tls = target.scheme() == QLatin1String("https");
    if (target.port() != -1 && target.port() != (tls ? 443 : 80)) {
        host += ':' + QByteArray::number(target.port());
    }

    QByteArray message = m_method + ' ' + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    const QList<QByteArray> names = request().rawHeaderList();
    for (const QByteArray& name : names) {
        message += name + ": " + request().rawHeader(name) + "\r\n";
    }
    // POST, PUT and PATCH always announce a length, "Content-Length: 0" for an empty body; a
    // length the caller set is kept as given.
    const bool announcesBody =
        !m_requestBody.isEmpty() || m_method == "POST" || m_method == "PUT" || m_method == "PATCH";
    if (announcesBody && !request().hasRawHeader("Content-Length")) {
        message += "Content-Length: " + QByteArray::number(m_requestBody.size()) + "\r\n";
    }
    message += "\r\n";
    message += m_requestBody;
    m_socket->write(message);
    Q_EMIT requestSent();
}

// Any partial line stays in m_input until the next arrival completes it.
void MinimalHttpReply::readSocket()
{
    if (isFinished()) {
        return;
    }
    m_input += m_socket->readAll();
    parse();
}

bool MinimalHttpReply::takeLine(QByteArray& line)
{
    const qsizetype end = m_input.indexOf('\n');
    if (end < 0) {
        return false;
    }
    const qsizetype length = end > 0 && m_input[end - 1] == '\r' ? end - 1 : end;
    line = m_input.left(length);
    m_input.remove(0, end + 1);
    // The terminator counts too: "Host: h\r\n" adds 9 bytes.
    m_headerSize += end + 1;
    return true;
}

// Each case either consumes input and breaks to loop again, or returns to wait for more data or
// because the reply ended. The line-based stages share the size limit, counted per section in
// m_headerSize.
void MinimalHttpReply::parse()
{
    while (!isFinished()) {
        switch (m_stage) {
        case Stage::statusLine:
        case Stage::header:
        case Stage::chunkSize:
        case Stage::chunkEnd:
        case Stage::trailer: {
            // Before the status line, the input must be a prefix of "HTTP/" or start with a line
            // break: "HT" waits for more, while "<html" fails at once without waiting for a
            // newline.
            if (m_stage == Stage::statusLine && !QByteArrayView("HTTP/").startsWith(m_input.left(5))
                && !m_input.startsWith("\r\n") && !m_input.startsWith('\n')) {
                fail(ProtocolFailure, QStringLiteral("The server did not answer in HTTP"));
                return;
            }
            QByteArray line;
            if (!takeLine(line)) {
                // An unfinished line counts against the limit too, so a peer that sends 300 KiB
                // with no newline fails instead of growing the buffer.
                if (m_headerSize + m_input.size() > s_maxHeaderBytes) {
                    fail(ProtocolFailure, QStringLiteral("The server sent an overlong header"));
                }
                return;
            }
            if (m_headerSize > s_maxHeaderBytes) {
                fail(ProtocolFailure, QStringLiteral("The server sent an overlong header"));
                return;
            }
            // A trailer line leaves ok true, so trailer fields are consumed and dropped without
            // checks.
            bool ok = true;
            if (m_stage == Stage::statusLine) {
                ok = line.isEmpty() || parseStatusLine(line); // an empty line before the answer is tolerated
            } else if (m_stage == Stage::header) {
                ok = line.isEmpty() ? headerComplete() : parseHeaderLine(line);
            } else if (m_stage == Stage::chunkSize) {
                ok = parseChunkSize(line);
            } else if (m_stage == Stage::chunkEnd) {
                // The CRLF after a chunk's data must be an empty line; the next size line starts a
                // fresh count.
                ok = line.isEmpty();
                m_stage = Stage::chunkSize;
                m_headerSize = 0;
            } else if (line.isEmpty()) {
                complete(); // the end of the trailer fields
                return;
            }
            if (!ok) {
                fail(ProtocolFailure, QStringLiteral("The server's answer is not valid HTTP"));
                return;
            }
            break;
        }
        case Stage::body:
        case Stage::chunkData: {
            if (m_input.isEmpty()) {
                return;
            }
            // For a body with 10 bytes remaining and 25 buffered, 10 are delivered. For a plain
            // body the other 15 are never read, because complete closes the connection; for a
            // chunk they hold its closing CRLF and what follows.
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, m_input.size()));
            deliver(m_input.left(take));
            m_input.remove(0, take);
            m_remaining -= take;
            if (m_remaining == 0) {
                if (m_stage == Stage::body) {
                    complete();
                    return;
                }
                m_stage = Stage::chunkEnd;
                m_headerSize = 0;
            }
            break;
        }
        // Only socketClosed ends this stage.
        case Stage::untilClose:
            if (!m_input.isEmpty()) {
                deliver(m_input);
                m_input.clear();
            }
            return;
        case Stage::done:
            return;
        }
    }
}

// "HTTP/1.1 204" (12 bytes) gives status 204 and an empty reason; any three digits from 100 to 999
// pass.
bool MinimalHttpReply::parseStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space and a reason (may be empty).
    if (line.size() < 12 || !line.startsWith("HTTP/") || line[6] != '.' || line[8] != ' ') {
        return false;
    }
    if (line.size() > 12 && line[12] != ' ') {
        return false;
    }
    const std::optional<qint64> status = parseDecimal(line.mid(9, 3));
    if (!status || *status < 100) {
        return false;
    }
    m_status = int(*status);
    m_reason = line.size() > 13 ? line.mid(13) : QByteArray("");
    // Fields of an interim answer are dropped when the next status line arrives.
    m_fields.clear();
    m_stage = Stage::header;
    return true;
}

bool MinimalHttpReply::parseHeaderLine(const QByteArray& line)
{
    // A folded line before any field has no value to continue, so it is refused.
    if (line.startsWith(' ') || line.startsWith('\t')) {
        // An obsolete folded line continues the previous value.
        if (m_fields.isEmpty()) {
            return false;
        }
        QByteArray& value = m_fields.last().second;
        // "X: a" followed by "\t b" gives "a b".
        value = trimmedValue(value + ' ' + trimmedValue(line));
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    // A missing colon, or one at position 0 (an empty name), makes the line invalid.
    if (colon <= 0) {
        return false;
    }
    const QByteArray name = line.left(colon);
    if (!isToken(name)) {
        return false;
    }
    m_fields.append({name, trimmedValue(line.mid(colon + 1))});
    return true;
}

// Publishes status and fields as reply attributes, then picks how the body ends. It returns false
// only for Content-Length values that disagree or cannot be read.
bool MinimalHttpReply::headerComplete()
{
    m_headerSize = 0;
    if (m_status < 200 && m_status != 101) {
        m_stage = Stage::statusLine; // an interim answer (100 Continue, 103 Early Hints): the real one follows
        return true;
    }

    // As Qt does: one field per name, repeated values joined by ", " (Set-Cookie by line breaks).
    QList<std::pair<QByteArray, QByteArray>> folded;
    // Matching ignores case and keeps the first spelling: "Vary: a" then "vary: b" gives Vary "a,
    // b".
    for (const auto& [name, value] : std::as_const(m_fields)) {
        auto same = std::find_if(folded.begin(), folded.end(), [&](const auto& field) {
            return field.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same == folded.end()) {
            folded.append({name, value});
        } else {
            same->second += (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
        }
    }
    for (const auto& [name, value] : std::as_const(folded)) {
        setRawHeader(name, value);
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reason);

    std::optional<QByteArray> transferEncoding;
    QList<QByteArray> lengths;
    // The unfolded fields are read here, and each Content-Length value is split at commas.
    for (const auto& [name, value] : std::as_const(m_fields)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            transferEncoding = transferEncoding ? *transferEncoding + ',' + value : value;
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& entry : value.split(',')) {
                lengths.append(trimmedValue(entry));
            }
        }
    }
    // These answers have no body, whatever length they announce.
    const bool noBody = m_method == "HEAD" || m_status == 204 || m_status == 304 || m_status == 101;
    if (noBody) {
        m_stage = Stage::done;
    } else if (transferEncoding) {
        // The last coding says how the message ends: chunked, else at the close of the connection.
        const QByteArray last = trimmedValue(transferEncoding->split(',').last()).toLower();
        // Transfer-Encoding outranks Content-Length: "gzip, chunked" reads chunks, while "chunked,
        // gzip" reads until the connection closes.
        m_stage = last == "chunked" ? Stage::chunkSize : Stage::untilClose;
    } else if (!lengths.isEmpty()) {
        // Entries are compared as text: "5, 5" gives 5, while "5, 6", "05, 5" or "abc" fail.
        const std::optional<qint64> length = parseDecimal(lengths.first());
        for (const QByteArray& other : std::as_const(lengths)) {
            if (!length || other != lengths.first()) {
                return false; // unreadable or contradicting lengths: the body's end is unknown
            }
        }
        m_contentLength = *length;
        m_remaining = *length;
        m_stage = m_remaining == 0 ? Stage::done : Stage::body;
    } else {
        m_stage = Stage::untilClose;
    }
    // A handler of metaDataChanged may abort, hence the isFinished check before completing a
    // bodiless answer.
    Q_EMIT metaDataChanged();
    if (!isFinished() && m_stage == Stage::done) {
        complete();
    }
    return true;
}

// Anything after ';' (extensions) is ignored. The largest 15-digit size, 2^60−1, cannot overflow
// qint64. "1a;x=y" gives 26 bytes, and a size of 0 moves on to the trailer.
bool MinimalHttpReply::parseChunkSize(const QByteArray& line)
{
    QByteArray size = line;
    const qsizetype extension = size.indexOf(';');
    if (extension >= 0) {
        size.truncate(extension);
    }
    size = trimmedValue(size);
    if (size.isEmpty() || size.size() > 15) {
        return false; // 15 hexadecimal digits already exceed any body worth reading
    }
    qint64 value = 0;
    for (const char c : std::as_const(size)) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + digit;
    }
    m_headerSize = 0;
    if (value == 0) {
        m_stage = Stage::trailer;
        return true;
    }
    m_remaining = value;
    m_stage = Stage::chunkData;
    return true;
}

// A fully read buffer is emptied before appending so it does not keep consumed bytes. A readyRead
// handler may abort, in which case downloadProgress is skipped; its total is -1 unless a
// Content-Length was given.
void MinimalHttpReply::deliver(const QByteArray& bytes)
{
    if (m_readOffset > 0 && m_readOffset == m_readable.size()) {
        m_readable.clear();
        m_readOffset = 0;
    }
    m_readable += bytes;
    m_received += bytes.size();
    Q_EMIT readyRead();
    if (!isFinished()) {
        Q_EMIT downloadProgress(m_received, m_contentLength);
    }
}

// Bytes may still wait in the socket when the close is seen, and they may complete the answer.
// After them, a close succeeds only for a close-delimited body; stray non-HTTP bytes fail as
// ProtocolFailure, and every other case as RemoteHostClosedError.
void MinimalHttpReply::socketClosed()
{
    if (isFinished()) {
        return;
    }
    if (m_socket->bytesAvailable() > 0) {
        readSocket();
        if (isFinished()) {
            return;
        }
    }
    if (m_stage == Stage::untilClose) {
        complete();
        return;
    }
    if (m_stage == Stage::statusLine && !m_input.isEmpty()) {
        fail(ProtocolFailure, QStringLiteral("The server did not answer in HTTP"));
        return;
    }
    fail(RemoteHostClosedError, QStringLiteral("The server closed the connection before the answer was complete"));
}

void MinimalHttpReply::socketFailed()
{
    if (isFinished()) {
        return;
    }
    fail(replyError(m_socket->error()), m_socket->errorString());
}

// The first failure wins. The stage is set to done so parse() stops, and errorOccurred is emitted
// before finished.
void MinimalHttpReply::fail(NetworkError error, const QString& message)
{
    if (isFinished()) {
        return;
    }
    m_stage = Stage::done;
    setError(error, message);
    Q_EMIT errorOccurred(error);
    finish();
}

void MinimalHttpReply::complete()
{
    m_stage = Stage::done;
    finish();
}

// Cutting the connections before abort keeps the socket's own close signals from running
// socketClosed on a reply that is already ending.
void MinimalHttpReply::finish()
{
    if (isFinished()) {
        return;
    }
    if (m_socket) {
        // One answer per connection: close it now rather than keep it for a request that never comes.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    setFinished(true);
    Q_EMIT readChannelFinished();
    Q_EMIT finished();
}

// Before start runs, this finishes the reply with no socket, and start then returns at once.
void MinimalHttpReply::abort()
{
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 MinimalHttpReply::bytesAvailable() const
{
    return m_readable.size() - m_readOffset + QNetworkReply::bytesAvailable();
}

// Returns 0 while more data may come, and -1 only once the reply is finished and drained, which
// QIODevice reads as the end.
qint64 MinimalHttpReply::readData(char* data, qint64 maxSize)
{
    const qint64 available = m_readable.size() - m_readOffset;
    if (available == 0) {
        return isFinished() ? -1 : 0;
    }
    const qint64 count = qMin(maxSize, available);
    memcpy(data, m_readable.constData() + m_readOffset, size_t(count));
    m_readOffset += qsizetype(count);
    if (m_readOffset == m_readable.size()) {
        m_readable.clear();
        m_readOffset = 0;
    }
    return count;
}

// Holds the request's configuration until the handshake, then the socket's, with the peer chain
// included.
void MinimalHttpReply::sslConfigurationImplementation(QSslConfiguration& configuration) const
{
    configuration = m_sslConfiguration;
}
