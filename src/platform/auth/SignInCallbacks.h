#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Where the callback URLs of web sign-ins reach the app. The browser starts the app with the URL; a second
// start hands its arguments to the running instance (SingleInstance), whose activation passes them here, and
// the sign-in waiting for that URL scheme takes the first one. Main thread only.
class SignInCallbacks : public QObject
{
    Q_OBJECT

public:
    /// The app's one hand-over point.
    static SignInCallbacks& shared();

    /// What the arguments of a start asked for.
    struct HandOver
    {
        int delivered = 0;       // callback URLs taken by a waiting sign-in
        int ignored = 0;         // callback URLs that no sign-in waited for
        bool raiseWindow = true; // the window comes forward: a callback was taken, or the start was a plain one
    };

    /// Sorts the arguments of a start: a callback URL (an absolute URL whose scheme is a private-use one,
    /// a reverse domain name holding a "."; RFC 8252, section 7.1) goes to the oldest sign-in waiting for its
    /// scheme, or is ignored when none waits; any other argument, or none, asks for the window.
    HandOver handOver(const QStringList& arguments);

    /// Whether `argument` is a callback URL; its scheme in lower case when it is.
    static std::optional<QString> callbackScheme(const QString& argument);

    /// A sign-in starts waiting for URLs of `scheme` (letter case does not matter); the number names the wait.
    quint64 wait(const QString& scheme);
    /// The wait ends without a URL (cancelled, failed); nothing when it already ended.
    void stopWaiting(quint64 wait);
    /// Whether a sign-in waits for `scheme`.
    bool isWaiting(const QString& scheme) const;

Q_SIGNALS:
    /// The wait `wait` took `url` and is over.
    void received(quint64 wait, const QString& url);

private:
    struct Waiter
    {
        quint64 id = 0;
        QString scheme; // lower case
    };
    QList<Waiter> m_waiters; // oldest first
    quint64 m_nextId = 1;
};
