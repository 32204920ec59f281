#pragma once

#include <QObject>

#include <atomic>

// Holds back the answers of FakeHttpServer routes that name it until the test opens it: requests stay in
// flight as long as the test wants, and go out when it says. Opening is for good; the answers held go at
// once, later requests are answered as they come. Lives in the test's thread; a server serving from its own
// thread is told through a queued signal.
class FakeGate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void open()
    {
        if (!m_open.exchange(true)) {
            Q_EMIT opened();
        }
    }
    bool isOpen() const
    {
        return m_open.load();
    }

Q_SIGNALS:
    void opened();

private:
    std::atomic<bool> m_open{false};
};
