#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

// The TLS settings every client of the app uses. Peer verification is always on: the system's trusted
// authorities stay trusted, and the PEM file named by VARNETHOLM_EXTRA_CA adds more (tests point it at
// their own authority). Nothing here ever accepts a certificate that verification rejects.
namespace tls
{
/// The certificates of VARNETHOLM_EXTRA_CA, read at each call; empty when the variable is unset. A file
/// that cannot be read or holds no certificate logs a warning and adds nothing.
QList<QSslCertificate> extraCaCertificates();

/// The client configuration: the default one, peer verification required, with the extra authorities
/// added to the system's.
QSslConfiguration clientConfiguration();
} // namespace tls
