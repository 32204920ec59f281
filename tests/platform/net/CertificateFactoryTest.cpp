/*
 * Tests the certificate factory by reading back each DER it makes with OpenSSL, rather than
 * relying on the Qt certificate returned alongside it. Three helpers do the OpenSSL work. One
 * parses DER into an owned X509. One verifies a leaf against the factory's single authority and
 * nothing else. One checks that the PEM private key belongs to the certificate. The tests cover
 * the authority's identity and how it is written to disk, how notAfter is encoded on each side of
 * the year-2050 boundary, and whether each server certificate variant chains, names hosts and
 * reports its version as intended.
 */
#include "fakes/net/CertificateFactory.h"

#include <QSslCertificateExtension>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace
{
// Deleter for Cert, so the X509 is released with X509_free when it leaves scope, including when an
// ASSERT returns early from a test.
struct X509Free
{
    void operator()(X509* certificate) const
    {
        X509_free(certificate);
    }
};
using Cert = std::unique_ptr<X509, X509Free>;

// Parses with OpenSSL, independently of the Qt view the factory also returns.
Cert parse(const QByteArray& der)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves `bytes` past what it consumed and returns null on malformed DER, giving an
    // empty Cert that the tests' ASSERT_TRUE(parsed) catches.
    return Cert(d2i_X509(nullptr, &bytes, der.size()));
}

// Whether `leaf` chains to the test authority, verified by OpenSSL at the present time.
int verifyAgainstAuthority(const TestCertificate& leaf)
{
    const Cert authority = parse(CertificateFactory::authority().der);
    const Cert certificate = parse(leaf.der);
    // The store holds only the authority, so the result depends on that one certificate and not on
    // any system trust.
    X509_STORE* store = X509_STORE_new();
    X509_STORE_add_cert(store, authority.get());
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    // No untrusted intermediates are passed (nullptr), so a leaf verifies only if the authority
    // signed it directly.
    X509_STORE_CTX_init(context, store, certificate.get(), nullptr);
    const int verified = X509_verify_cert(context);
    // X509_verify_cert returns 1 on success. Any other result is turned into the specific store
    // error, so a row can expect, for example, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT.
    const int error = verified == 1 ? X509_V_OK : X509_STORE_CTX_get_error(context);
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    return error;
}

// True only when the PEM key parses and matches the certificate's public key. An unreadable key
// gives false, because `key` is tested before X509_check_private_key is called.
bool keyMatches(const TestCertificate& made)
{
    const Cert certificate = parse(made.der);
    BIO* bio = BIO_new_mem_buf(made.keyPem.constData(), int(made.keyPem.size()));
    // No password callback or passphrase is given, so the key must be unencrypted PEM to load.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    const bool matches = key && X509_check_private_key(certificate.get(), key) == 1;
    EVP_PKEY_free(key);
    BIO_free(bio);
    return matches;
}
} // namespace

TEST(CertificateFactory, AuthorityIsOneSelfSignedCaForTheWholeRun)
{
    const TestCertificate& authority = CertificateFactory::authority();
    // The same address on two calls shows the authority is built once and kept for the whole test
    // run.
    EXPECT_EQ(&authority, &CertificateFactory::authority());
    EXPECT_TRUE(authority.certificate.isSelfSigned());
    EXPECT_EQ(authority.certificate.subjectInfo(QSslCertificate::CommonName),
              QStringList{QStringLiteral("Varnetholm Test Authority")});
    const Cert parsed = parse(authority.der);
    ASSERT_TRUE(parsed);
    // X509_check_ca returns 1 when basic constraints mark the certificate as a CA.
    EXPECT_EQ(X509_check_ca(parsed.get()), 1);
    // Qt's DER must equal the factory's bytes exactly, so both views describe one certificate.
    EXPECT_EQ(authority.certificate.toDer(), authority.der);
    EXPECT_TRUE(keyMatches(authority));
    EXPECT_EQ(authority.key.algorithm(), QSsl::Ec);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ca.pem"));
    // The PEM written must read back through Qt as exactly the authority. A path whose folder does
    // not exist makes the write return false, so folders are not created.
    ASSERT_TRUE(CertificateFactory::writeAuthorityPem(path));
    EXPECT_EQ(QSslCertificate::fromPath(path), QList<QSslCertificate>{authority.certificate});
    EXPECT_FALSE(CertificateFactory::writeAuthorityPem(folder.filePath(QStringLiteral("missing/ca.pem"))));
}

// The rows straddle 2050. Dates through 2049 must be UTCTime with a two-digit year, e.g.
// 2049-12-31 23:59:59 becomes "491231235959Z". From 2050 on they must be GeneralizedTime with four
// digits, e.g. "20500101000000Z".
TEST(CertificateFactory, ValidityTimesAreWrittenAsX509Requires)
{
    const struct
    {
        QDateTime notAfter;
        int type;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC), V_ASN1_UTCTIME, "310102030405Z"},
        {QDateTime(QDate(2049, 12, 31), QTime(23, 59, 59), Qt::UTC), V_ASN1_UTCTIME, "491231235959Z"},
        {QDateTime(QDate(2050, 1, 1), QTime(0, 0, 0), Qt::UTC), V_ASN1_GENERALIZEDTIME, "20500101000000Z"},
        {QDateTime(QDate(2107, 8, 9), QTime(10, 11, 12), Qt::UTC), V_ASN1_GENERALIZEDTIME, "21070809101112Z"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        CertificateOptions options;
        options.notAfter = row.notAfter;
        const TestCertificate made = CertificateFactory::leaf(options);
        const Cert parsed = parse(made.der);
        ASSERT_TRUE(parsed);
        const ASN1_TIME* notAfter = X509_get0_notAfter(parsed.get());
        EXPECT_EQ(ASN1_STRING_type(notAfter), row.type);
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(notAfter)), ASN1_STRING_length(notAfter)),
            QByteArray(row.text));
        // Qt must read back the same instant, to the second, that OpenSSL sees as text.
        EXPECT_EQ(made.certificate.expiryDate(), row.notAfter);
    }
}

TEST(CertificateFactory, ServerCertificatesChainAndNameAsIntended)
{
    CertificateOptions otherAddress;
    otherAddress.dnsNames = {};
    otherAddress.ipAddresses = {QStringLiteral("127.0.0.2")};
    CertificateOptions versionOne;
    versionOne.version = 1;
    CertificateOptions notYetValid;
    // notBefore lies two days ahead, so verification at the present time fails with
    // CERT_NOT_YET_VALID while the signature itself is still good.
    notYetValid.notBefore = QDateTime::currentDateTimeUtc().addDays(2);
    notYetValid.notAfter = QDateTime::currentDateTimeUtc().addDays(30);
    const struct
    {
        const char* what;
        TestCertificate made;
        int chainError;
        const char* host;    // checked against the DNS names
        const char* address; // checked against the IP addresses
        bool named;
        long version;
    } cases[] = {
        {"default leaf by name", CertificateFactory::leaf(), X509_V_OK, "localhost", nullptr, true, 3},
        {"default leaf by address", CertificateFactory::leaf(), X509_V_OK, nullptr, "127.0.0.1", true, 3},
        {"leaf for another address", CertificateFactory::leaf(otherAddress), X509_V_OK, nullptr, "127.0.0.2", true, 3},
        {"leaf for another address, wrong one",
         CertificateFactory::leaf(otherAddress),
         X509_V_OK,
         nullptr,
         "127.0.0.1",
         false,
         3},
        {"wrong host", CertificateFactory::wrongHost(), X509_V_OK, "localhost", nullptr, false, 3},
        {"self-signed",
         CertificateFactory::selfSigned(),
         X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT,
         "localhost",
         nullptr,
         true,
         3},
        {"not yet valid",
         CertificateFactory::leaf(notYetValid),
         X509_V_ERR_CERT_NOT_YET_VALID,
         "localhost",
         nullptr,
         true,
         3},
        {"version 1", CertificateFactory::leaf(versionOne), X509_V_OK, nullptr, nullptr, false, 1},
    };
    // Rows with a null host or address skip that name check. The version-1 row skips both.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const Cert parsed = parse(row.made.der);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(verifyAgainstAuthority(row.made), row.chainError);
        EXPECT_TRUE(keyMatches(row.made));
        // X509_get_version is zero-based, so a v3 certificate stores 2 and the +1 gives the
        // version number.
        EXPECT_EQ(X509_get_version(parsed.get()) + 1, row.version);
        // Qt reports the version as decimal text, e.g. "3".
        EXPECT_EQ(row.made.certificate.version(), QByteArray::number(qlonglong(row.version)));
        if (row.host) {
            EXPECT_EQ(X509_check_host(parsed.get(), row.host, 0, 0, nullptr) == 1, row.named);
        }
        if (row.address) {
            EXPECT_EQ(X509_check_ip_asc(parsed.get(), row.address, 0) == 1, row.named);
        }
        if (row.version == 1) {
            EXPECT_EQ(X509_get_ext_count(parsed.get()), 0) << "a v1 certificate has no extensions";
        } else {
            EXPECT_EQ(X509_check_ca(parsed.get()), 0) << "a server certificate is no authority";
        }
    }
}
