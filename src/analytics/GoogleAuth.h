#pragma once

#include <QObject>

// The Google sign-in of the app. Until the sign-in flow is built in, no token is ever held: the session stays
// signed out, and what depends on it (the Analytics figures of a site) stays hidden.
class GoogleAuth : public QObject
{
    Q_OBJECT

public:
    explicit GoogleAuth(QObject* parent = nullptr);

    /// The app's one sign-in.
    static GoogleAuth& shared();

    /// Google tokens are held.
    bool isConnected() const
    {
        return m_connected;
    }
    /// Set by the sign-in when it gains or drops its tokens.
    void setConnected(bool connected);

Q_SIGNALS:
    void isConnectedChanged();

private:
    bool m_connected = false;
};
