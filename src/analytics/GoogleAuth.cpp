#include "analytics/GoogleAuth.h"

GoogleAuth::GoogleAuth(QObject* parent)
    : QObject(parent)
{ }

GoogleAuth& GoogleAuth::shared()
{
    static GoogleAuth* auth = new GoogleAuth(); // lives as long as the app
    return *auth;
}

void GoogleAuth::setConnected(bool connected)
{
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    Q_EMIT isConnectedChanged();
}
