/*
 * Notes the first readable leaf certificate expiry; once one is noted, later handshakes change
 * nothing.
 */
#include "monitor/probe/ProbeDelegate.h"

#include "monitor/probe/X509.h"

void ProbeDelegate::serverTrustChallenge(const QList<QSslCertificate>& chain)
{
    if (certNotAfter || chain.isEmpty()) {
        return;
    }
    certNotAfter = X509::notAfter(chain.first().toDer());
}
