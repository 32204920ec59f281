/*
 * Walks a certificate's DER encoding down to its notAfter time: the outer Certificate sequence,
 * then TBSCertificate, then past the optional version and three fields to Validity. Each level
 * gets its own ASN1Reader over the parent element's content. A wrong tag at any of the three
 * sequence levels gives absent.
 */
#include "monitor/probe/X509.h"

#include "monitor/probe/ASN1Reader.h"

namespace
{
constexpr quint8 s_sequence = 0x30;
constexpr char s_explicitVersion = char(0xA0);
} // namespace

namespace X509
{
std::optional<QDateTime> notAfter(QByteArrayView der)
{
    ASN1Reader certificateReader(der);
    const std::optional<ASN1Reader::Element> certificate = certificateReader.next();
    if (!certificate || certificate->tag != s_sequence) {
        return std::nullopt;
    }
    ASN1Reader certificateContent(certificate->content);
    const std::optional<ASN1Reader::Element> tbs = certificateContent.next();
    if (!tbs || tbs->tag != s_sequence) {
        return std::nullopt;
    }
    ASN1Reader fields(tbs->content);
    if (!tbs->content.isEmpty() && tbs->content.front() == s_explicitVersion) {
        fields.next(); // a version 1 certificate has no version field
    }
    // Serial number, signature algorithm, issuer: skipped unchecked, failed reads included.
    for (int i = 0; i < 3; ++i) {
        fields.next();
    }
    const std::optional<ASN1Reader::Element> validity = fields.next();
    if (!validity || validity->tag != s_sequence) {
        return std::nullopt;
    }
    ASN1Reader times(validity->content);
    times.next(); // notBefore
    // notBefore is read and dropped unchecked, so the time returned is whatever element comes
    // after it.
    return times.readTime();
}
} // namespace X509
