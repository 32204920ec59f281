#pragma once

#include "platform/async/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <optional>
#include <variant>

class ClockTimer;
class QSslSocket;

// A completion that several callbacks may try to give: the first claim wins, every later one is refused.
// Safe from any thread; the one who claims completes, outside any lock.
class UneFois
{
public:
    /// True for the first call only.
    [[nodiscard]] bool reclamer()
    {
        return !m_fait.exchange(true);
    }
    bool fait() const
    {
        return m_fait.load();
    }

private:
    std::atomic<bool> m_fait{false};
};

// Why a TLS connection could not do what was asked.
struct TlsFailure
{
    enum class Kind {
        timeout,     // connecting, the handshake, a send or the peer's silence went past its limit
        closed,      // the peer ended the stream and nothing is left to read
        cancelled,   // cancel() was called
        certificate, // verification rejected the server's certificate (untrusted, expired, other host)
        connect,     // the name did not resolve, nothing listens, no route, or the handshake failed
    };

    Kind kind = Kind::connect;
    QString detail; // Qt's words on the cause, for the log and the error text; never a secret
};

// One client TLS connection to a host and port, for the mail protocols: TLS from the first byte, the
// server's certificate and host name verified with tls::clientConfiguration() (no error is ever ignored),
// and every wait bounded on the given clock. A time-out closes the connection.
///
/// Contract: main thread (the clock's); one operation at a time, each awaited before the next; the object
/// is destroyed only when no operation is pending (cancel() first ends a pending one).
class TlsConnection : public QObject
{
    Q_OBJECT

public:
    /// Longest time for the connection and its TLS handshake together.
    static constexpr Clock::Duration connectLimit = std::chrono::seconds(30);
    /// Longest wait for the next bytes of the peer, or for a send to be taken.
    static constexpr Clock::Duration idleLimit = std::chrono::seconds(60);
    /// Most bytes one receive() returns.
    static constexpr qsizetype maxChunk = 65536;

    /// Made, not started. `clock` must outlive the connection.
    TlsConnection(QString host, quint16 port, Clock& clock, QObject* parent = nullptr);
    ~TlsConnection() override;

    const QString& host() const
    {
        return m_host;
    }

    /// Connects and completes the handshake; nothing on success. Completes once: a failure reported after
    /// the connection was ready reaches the next receive() or send() instead.
    QCoro::Task<std::optional<TlsFailure>> start();

    /// The next 1 to maxChunk bytes; TlsFailure::Kind::closed once the peer has ended the stream and every
    /// byte it sent was read.
    QCoro::Task<std::variant<QByteArray, TlsFailure>> receive();

    /// Sends the bytes and waits until the socket has taken them all.
    QCoro::Task<std::optional<TlsFailure>> send(QByteArray bytes);

    /// Closes the connection at once; a pending operation ends with TlsFailure::Kind::cancelled. Never fails.
    void cancel();

private:
    struct Wakeup; // the awaiter of the next event

    void wake();
    void timedOut();
    void socketFailed();
    /// The failure that ends a wait now, if any.
    std::optional<TlsFailure> pendingFailure() const;

    QString m_host;
    quint16 m_port = 0;
    QSslSocket* m_socket = nullptr;
    ClockTimer* m_timer = nullptr;
    UneFois m_debut; // the start completes once, ready or failed
    bool m_ready = false;
    bool m_ended = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    std::optional<TlsFailure> m_failure;
    std::coroutine_handle<> m_waiter;
    bool m_wakePosted = false;
};
