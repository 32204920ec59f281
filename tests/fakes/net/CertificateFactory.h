#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

// A certificate made for a test, with its private key and its DER encoding.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QByteArray der;
    QByteArray keyPem;
};

// What a certificate names and when it is valid. The defaults fit a fake server on 127.0.0.1 reached as
// "localhost" or "127.0.0.1", valid from yesterday for 90 days.
struct CertificateOptions
{
    QStringList dnsNames{QStringLiteral("localhost")};
    QStringList ipAddresses{QStringLiteral("127.0.0.1")};
    QString commonName;  // empty: the first DNS name, else the first address
    QDateTime notBefore; // invalid: one day before now
    QDateTime notAfter;  // invalid: 90 days after now
    int version = 3;     // 1 makes an X.509 v1 certificate: no version field, no extensions
};

// Makes certificates with OpenSSL for loopback TLS fakes: a test authority (one per process, its key kept
// for the whole run) and server certificates signed by it or by themselves. Keys are EC P-256: fast to
// make even under sanitizers. Times follow X.509: UTCTime up to 2049, GeneralizedTime from 2050.
namespace CertificateFactory
{
/// The test authority: self-signed, CA:TRUE. The same one for the whole process.
const TestCertificate& authority();

/// The authority as PEM, for VARNETHOLM_EXTRA_CA or a client's CA file.
QByteArray authorityPem();

/// Writes authorityPem() to `path`; false when the file cannot be written.
[[nodiscard]] bool writeAuthorityPem(const QString& path);

/// A server certificate signed by the test authority.
TestCertificate leaf(const CertificateOptions& options = {});

/// A server certificate signed by its own key: trusted by nobody.
TestCertificate selfSigned(const CertificateOptions& options = {});

/// A certificate signed by the test authority for a host that no fake server uses.
TestCertificate wrongHost();
} // namespace CertificateFactory
