#pragma once

#include <QDateTime>
#include <QList>
#include <QSslCertificate>

#include <optional>

// What one probe notes while its TLS handshakes happen: the expiry of the first server certificate it
// could read. Trust is never its business: the TLS layer verifies every chain on its own, and a rejected
// one fails the probe whatever was noted here.
class ProbeDelegate
{
public:
    /// The validity end of the leaf certificate of the first TLS server met; absent until read, and absent
    /// while no leaf could be read.
    std::optional<QDateTime> certNotAfter;

    /// A TLS server showed `chain` (its own certificate first) during the handshake. While no expiry is
    /// noted, reads it from that certificate's DER encoding; an unreadable one leaves the next server a try.
    void serverTrustChallenge(const QList<QSslCertificate>& chain);
};
