/*
 * Builds the Basic authorization value from the login's user and password.
 */
#include "wordpress/WPCredentials.h"

#include <QByteArray>

QString WPCredentials::basicAuth() const
{
    return QString::fromLatin1((user + QLatin1Char(':') + password).toUtf8().toBase64());
}
