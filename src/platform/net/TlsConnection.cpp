/*
 * Drives one client TLS connection as coroutines over a QSslSocket whose signals only set flags
 * and call wake(). start(), receive() and send() each arm the timer and loop: they test the flags
 * and pendingFailure(), and otherwise suspend on a Wakeup until wake() resumes them from the event
 * loop. Failures from the socket, the timer and cancel() land in shared state that
 * pendingFailure() ranks, so whichever operation waits next reports them. send() refuses until
 * start() has made the connection ready.
 */
#include "platform/net/TlsConnection.h"

#include "platform/async/ClockTimer.h"
#include "platform/net/NetLog.h"
#include "platform/net/Tls.h"

#include <QSslSocket>

#include <algorithm>
#include <utility>

// Always suspends and only records the handle. Every loop re-tests its state before awaiting, so a
// signal that came while nothing waited is not lost.
struct TlsConnection::Wakeup
{
    TlsConnection* connection;

    bool await_ready() const noexcept
    {
        return false;
    }
    void await_suspend(std::coroutine_handle<> waiter) noexcept
    {
        connection->m_waiter = waiter;
    }
    void await_resume() const noexcept { }
};

TlsConnection::TlsConnection(QString host, quint16 port, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_port(port)
    , m_socket(new QSslSocket(this))
    , m_timer(new ClockTimer(clock, this))
{
    connect(m_timer, &ClockTimer::timeout, this, &TlsConnection::timedOut);
    // Whichever outcome claims m_debut first settles the start; encryption after a claimed
    // certificate failure does not make the connection ready.
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        if (m_debut.reclamer()) {
            m_ready = true;
        }
        wake();
    });
    connect(m_socket, &QSslSocket::readyRead, this, &TlsConnection::wake);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &TlsConnection::wake);
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        m_ended = true;
        wake();
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, &TlsConnection::socketFailed);
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Reported, never ignored: the handshake then fails and errorOccurred follows.
        QStringList words;
        for (const QSslError& error : errors) {
            words << error.errorString();
        }
        // When this claims m_debut, the errorOccurred that follows finds it taken and keeps this
        // certificate failure rather than a generic connect one.
        if (m_debut.reclamer()) {
            m_failure = TlsFailure{TlsFailure::Kind::certificate, words.join(QStringLiteral("; "))};
        }
        qCWarning(lcNet).noquote() << "certificate of" << m_host << "refused:" << words.join(QStringLiteral("; "));
        wake();
    });
}

TlsConnection::~TlsConnection()
{
    // The socket is a child, destroyed after this body, and may still signal; cutting its
    // connections first keeps those signals off a half-destroyed object.
    disconnect(m_socket, nullptr, this, nullptr);
}

void TlsConnection::wake()
{
    if (!m_waiter || m_wakePosted) {
        return;
    }
    // Resumed from the event loop, never inside a socket signal: the waiter may close the socket.
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakePosted = false;
            if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
                waiter.resume();
            }
        },
        Qt::QueuedConnection);
}

void TlsConnection::timedOut()
{
    m_timedOut = true;
    m_socket->abort();
    wake();
}

void TlsConnection::socketFailed()
{
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        m_ended = true; // the end of the stream, not a failure: what was sent stays readable
        wake();
        return;
    }
    const TlsFailure failure{TlsFailure::Kind::connect, m_socket->errorString()};
    // A failure counts only if it settles the start or comes after readiness, where it waits for
    // the next receive() or send(). The first one recorded is kept.
    if (m_debut.reclamer() || m_ready) {
        if (!m_failure) {
            m_failure = failure;
        }
    }
    wake();
}

// Cancellation outranks a time-out, which outranks a socket failure, so the error an abort raises
// never hides why the connection was aborted.
std::optional<TlsFailure> TlsConnection::pendingFailure() const
{
    if (m_cancelled) {
        return TlsFailure{TlsFailure::Kind::cancelled, QStringLiteral("cancelled")};
    }
    if (m_timedOut) {
        return TlsFailure{TlsFailure::Kind::timeout, QStringLiteral("time limit reached")};
    }
    return m_failure;
}

QCoro::Task<std::optional<TlsFailure>> TlsConnection::start()
{
    m_socket->setSslConfiguration(tls::clientConfiguration());
    m_timer->start(connectLimit);
    // The name given is the name verified: the certificate must be issued for it.
    m_socket->connectToHostEncrypted(m_host, m_port);
    while (!m_ready && !m_ended && !pendingFailure()) {
        co_await Wakeup{this};
    }
    m_timer->stop();
    // Each failed start aborts the socket. An end with no recorded failure, the peer closing
    // mid-handshake, becomes a connect failure.
    if (!m_ready) {
        const std::optional<TlsFailure> failure = pendingFailure();
        m_socket->abort();
        co_return failure ? *failure
                          : TlsFailure{TlsFailure::Kind::connect, QStringLiteral("closed during the TLS handshake")};
    }
    co_return std::nullopt;
}

QCoro::Task<std::variant<QByteArray, TlsFailure>> TlsConnection::receive()
{
    m_timer->start(idleLimit);
    while (m_socket->bytesAvailable() == 0 && !m_ended && !pendingFailure()) {
        co_await Wakeup{this};
    }
    m_timer->stop();
    // Buffered bytes are returned even after the peer ended or the socket failed, so the stream
    // drains first. With 100000 bytes buffered, this call returns 65536 and the next returns 34464
    // without a wait.
    if (m_socket->bytesAvailable() > 0 && !m_cancelled && !m_timedOut) {
        co_return m_socket->read(std::min<qint64>(m_socket->bytesAvailable(), maxChunk));
    }
    if (const std::optional<TlsFailure> failure = pendingFailure()) {
        co_return *failure;
    }
    co_return TlsFailure{TlsFailure::Kind::closed, QStringLiteral("the peer closed the connection")};
}

QCoro::Task<std::optional<TlsFailure>> TlsConnection::send(QByteArray bytes)
{
    if (const std::optional<TlsFailure> failure = pendingFailure()) {
        co_return failure;
    }
    if (m_ended || !m_ready) {
        co_return TlsFailure{TlsFailure::Kind::closed, QStringLiteral("the connection is closed")};
    }
    m_socket->write(bytes);
    m_timer->start(idleLimit);
    // Here "taken" means both the plain and the encrypted write buffers are empty; each
    // encryptedBytesWritten wakes the loop to re-test.
    while (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > 0 && !m_ended && !pendingFailure()) {
        co_await Wakeup{this};
    }
    m_timer->stop();
    if (const std::optional<TlsFailure> failure = pendingFailure()) {
        co_return failure;
    }
    if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > 0) {
        co_return TlsFailure{TlsFailure::Kind::closed, QStringLiteral("the peer closed the connection")};
    }
    co_return std::nullopt;
}

// The flag is set first, so pendingFailure() says cancelled even if abort() also ends the stream
// or raises an error.
void TlsConnection::cancel()
{
    m_cancelled = true;
    m_timer->stop();
    m_socket->abort();
    wake();
}
