#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// Reading of a certificate's DER encoding with ASN1Reader: Certificate, then TBSCertificate, then Validity.
// Not OpenSSL's X509 type: this header never meets OpenSSL's.
namespace X509
{
/// The end of the certificate's validity (notAfter), or absent when it cannot be read. Pure.
std::optional<QDateTime> notAfter(QByteArrayView der);
} // namespace X509
