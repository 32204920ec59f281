#pragma once

#include "fakes/net/FakeHttpShared.h"
#include "fakes/net/FakeRequest.h"
#include "fakes/net/FakeResponse.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// One connection accepted by FakeHttpServer: reads requests one after the other and answers each as its
// route says. Lives in the serving thread; deletes itself once the peer is gone.
class FakeHttpConnection : public QObject
{
public:
    FakeHttpConnection(QTcpSocket* socket,
                       int id,
                       bool tls,
                       std::shared_ptr<FakeHttpShared> shared,
                       std::function<void(const FakeRequest&)> notify,
                       QObject* parent);
    ~FakeHttpConnection() override;

private:
    // The connection ends: a request still waiting for its answer is no longer in flight.
    void gone();
    void settle();
    void process();
    std::optional<FakeRequest> parseOne(bool& malformed);
    // The end of a chunked body starting at `from`, its data appended to `body`; nothing while incomplete.
    std::optional<qsizetype> readChunked(qsizetype from, QByteArray& body, bool& malformed) const;
    void handle(FakeRequest request);
    // `contentLength`: announced unless the response names its own; nothing: a chunked body, or none at
    // all for 204 and 304.
    QByteArray head(const FakeResponse& response, bool closeAfter, std::optional<qint64> contentLength) const;
    void answerAfterDelay(const FakeResponse& response, bool headOnly, bool closeAfter);
    void answer(const FakeResponse& response, bool headOnly, bool closeAfter);
    void sendChunk();
    void pumpEndless();
    void write(const QByteArray& bytes);
    void done(bool closeAfter);

    QTcpSocket* m_socket;
    int m_id;
    bool m_tls;
    std::shared_ptr<FakeHttpShared> m_shared;
    std::function<void(const FakeRequest&)> m_notify;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_inFlight = false;
    bool m_closing = false;
    bool m_sawRequest = false;
    bool m_countedHandshake = false;
    std::optional<FakeResponse> m_endless;
    QTimer m_endlessTimer;
};
