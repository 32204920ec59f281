#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>

class QSslSocket;

// One HTTP/1.1 exchange on a connection of its own, presented as a QNetworkReply. It sends the request
// line, Host, the request's raw headers in order and, with a body, Content-Length: nothing else (Qt's own
// client adds Connection, Accept-Encoding and Accept-Language, which cannot be taken out). No redirect is
// followed, no answer is decompressed, the connection is closed after one answer.
///
/// Signals are those of a QNetworkReply: socketStartedConnecting, encrypted or sslErrors, requestSent,
/// metaDataChanged once the header is read, readyRead and downloadProgress as the body comes, then
/// errorOccurred (on failure) and finished. Every HTTP status is an answer without error. A certificate that
/// verification rejects is never accepted: sslErrors is reported and the handshake fails.
class MinimalHttpReply : public QNetworkReply
{
    Q_OBJECT

public:
    /// Starts on the next turn of the event loop, so the caller may connect first. `request` gives the URL
    /// (http or https), the raw headers and the TLS configuration.
    MinimalHttpReply(const QNetworkRequest& request, QByteArray method, QByteArray body, QObject* parent = nullptr);
    ~MinimalHttpReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    void sslConfigurationImplementation(QSslConfiguration& configuration) const override;

private:
    enum class Stage {
        statusLine,
        header,
        body,       // Content-Length bytes
        untilClose, // everything until the peer closes
        chunkSize,
        chunkData,
        chunkEnd,
        trailer,
        done,
    };

    void start();
    void sendRequest();
    void readSocket();
    void parse();
    bool parseStatusLine(const QByteArray& line);
    bool parseHeaderLine(const QByteArray& line);
    bool headerComplete();
    bool parseChunkSize(const QByteArray& line);
    void deliver(const QByteArray& bytes);
    void socketClosed();
    void socketFailed();
    void fail(NetworkError error, const QString& message);
    void complete();
    void finish();
    /// Takes one line (CRLF or a bare LF) from the input; false when none is complete yet.
    bool takeLine(QByteArray& line);

    QByteArray m_method;
    QByteArray m_requestBody;
    QSslSocket* m_socket = nullptr;
    QSslConfiguration m_sslConfiguration;
    Stage m_stage = Stage::statusLine;
    QByteArray m_input;         // received, not parsed yet
    qsizetype m_headerSize = 0; // bytes of the current header section so far
    int m_status = 0;
    QByteArray m_reason;
    QList<std::pair<QByteArray, QByteArray>> m_fields;
    qint64 m_remaining = 0; // of the body or of the current chunk
    qint64 m_contentLength = -1;
    qint64 m_received = 0;
    QByteArray m_readable; // body bytes not read by the caller yet
    qsizetype m_readOffset = 0;
    bool m_started = false;
};
