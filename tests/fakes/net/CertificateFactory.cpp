/*
 * Builds X.509 certificates with OpenSSL and hands them to tests as Qt objects. Every certificate
 * follows the same steps: a new EC P-256 key, a random serial, a subject name, validity times, the
 * public key, extensions through an X509V3 context that names issuer and subject, then a SHA-256
 * signature. finish() turns the result into DER and PEM and reads both back with Qt. The authority
 * is made once, on first use, and kept in a function-local static, so every leaf in the process
 * chains to the same key. Any OpenSSL failure ends the process through check().
 */
#include "fakes/net/CertificateFactory.h"

#include <QSaveFile>

#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace
{
// Deleters that let unique_ptr release each OpenSSL object with its matching free function when it
// goes out of scope.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const
    {
        EVP_PKEY_free(key);
    }
};
struct X509Free
{
    void operator()(X509* certificate) const
    {
        X509_free(certificate);
    }
};
struct BioFree
{
    void operator()(BIO* bio) const
    {
        BIO_free(bio);
    }
};
struct BnFree
{
    void operator()(BIGNUM* number) const
    {
        BN_free(number);
    }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// A failure here is a broken test machine, not a test result: stop loudly.
void check(bool ok, const char* what)
{
    // qFatal does not return, so callers use a result right after check() without testing it
    // again.
    if (!ok) {
        qFatal("certificate factory: %s failed", what);
    }
}

Pkey newKey()
{
    // The key is owned by the caller; a null result from EVP_EC_gen stops the run.
    Pkey key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key generation");
    return key;
}

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // BIO_get_mem_data points `data` into the BIO's own buffer; the QByteArray copies it before
    // the caller frees the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

QByteArray derOf(X509* certificate)
{
    unsigned char* buffer = nullptr;
    // With a null buffer pointer, i2d_X509 allocates the output itself, which is why it is
    // released with OPENSSL_free after the copy.
    const int size = i2d_X509(certificate, &buffer);
    check(size > 0, "DER encoding");
    QByteArray der(reinterpret_cast<const char*>(buffer), size);
    OPENSSL_free(buffer);
    return der;
}

QByteArray keyPemOf(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // A null cipher and null password callback write the key unencrypted, so Qt reads it back
    // without a pass phrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return bioBytes(bio.get());
}

void setTime(ASN1_TIME* field, const QDateTime& when)
{
    // ASN1_TIME_set picks UTCTime for 1950-2049 and GeneralizedTime outside, as X.509 requires.
    check(ASN1_TIME_set(field, time_t(when.toSecsSinceEpoch())) != nullptr, "validity time");
}

void addExtension(X509* certificate, X509V3_CTX* context, int nid, const char* value)
{
    // A null config means the value text is parsed as given; the context supplies the certificates
    // that "hash" and "keyid:always" read. X509_add_ext stores a copy, so the original is freed
    // here, and -1 appends it.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    check(extension != nullptr, "extension");
    check(X509_add_ext(certificate, extension, -1) == 1, "adding an extension");
    X509_EXTENSION_free(extension);
}

void setRandomSerial(X509* certificate)
{
    Bn serial(BN_new());
    // 63 random bits give a non-negative serial below 2^63; the ANY flags leave the top and bottom
    // bits free.
    check(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial number");
    check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr, "serial number");
}

void setName(X509_NAME* name, const QString& commonName)
{
    check(X509_NAME_add_entry_by_txt(name,
                                     "O",
                                     MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>("Varnetholm tests"),
                                     -1,
                                     -1,
                                     0)
              == 1,
          "organisation");
    // Only the pointer is passed, so the UTF-8 copy must live through the call; length -1 lets
    // OpenSSL measure up to the terminator.
    const QByteArray cn = commonName.toUtf8();
    check(X509_NAME_add_entry_by_txt(name,
                                     "CN",
                                     MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(cn.constData()),
                                     -1,
                                     -1,
                                     0)
              == 1,
          "common name");
}

// Reading the DER and PEM back through Qt ensures tests get exactly what OpenSSL produced; the key
// type must be EC to match newKey().
TestCertificate finish(X509* certificate, EVP_PKEY* key)
{
    TestCertificate result;
    result.der = derOf(certificate);
    result.certificate = QSslCertificate(result.der, QSsl::Der);
    result.keyPem = keyPemOf(key);
    result.key = QSslKey(result.keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    check(!result.certificate.isNull() && !result.key.isNull(), "reading back with Qt");
    return result;
}

// Keeps the raw key and X509 alongside the Qt copy, because leaves need the authority's
// certificate for their issuer name and key identifier and its key to sign.
struct Authority
{
    Pkey key;
    Cert certificate;
    TestCertificate made;
};

Authority makeAuthority()
{
    Authority authority;
    authority.key = newKey();
    authority.certificate.reset(X509_new());
    X509* certificate = authority.certificate.get();
    // Field value 2 means X.509 v3, which extensions need.
    check(X509_set_version(certificate, 2) == 1, "version");
    setRandomSerial(certificate);
    setName(X509_get_subject_name(certificate), QStringLiteral("Varnetholm Test Authority"));
    check(X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) == 1, "issuer");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Two days back: a default leaf starts one day before its own later "now", so it never starts
    // before its issuer.
    setTime(X509_getm_notBefore(certificate), now.addDays(-2));
    setTime(X509_getm_notAfter(certificate), now.addYears(30));
    check(X509_set_pubkey(certificate, authority.key.get()) == 1, "public key");
    X509V3_CTX context;
    // The certificate is its own issuer here; the subject key identifier is added first because
    // keyid:always copies it from the issuer, which is this same certificate.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    addExtension(certificate, &context, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(certificate, &context, NID_subject_key_identifier, "hash");
    addExtension(certificate, &context, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(certificate, authority.key.get(), EVP_sha256()) > 0, "signing the authority");
    authority.made = finish(certificate, authority.key.get());
    return authority;
}

const Authority& theAuthority()
{
    // Initialised on first call, once even across threads, and kept until exit, so every call
    // shares one key and certificate.
    static const Authority authority = makeAuthority();
    return authority;
}

QByteArray subjectAltNames(const CertificateOptions& options)
{
    QStringList names;
    for (const QString& dns : options.dnsNames) {
        names.append(QStringLiteral("DNS:") + dns);
    }
    for (const QString& ip : options.ipAddresses) {
        names.append(QStringLiteral("IP:") + ip);
    }
    return names.join(u',').toUtf8();
}

// Signed by `issuer` (certificate and key), or by its own new key when `issuer` is null.
TestCertificate makeServerCertificate(const CertificateOptions& options, const Authority* issuer)
{
    const Pkey key = newKey();
    const Cert owned(X509_new());
    X509* certificate = owned.get();
    // Version 1 stores field value 0 and skips every extension below; any other number makes a v3
    // certificate.
    check(X509_set_version(certificate, options.version == 1 ? 0 : 2) == 1, "version");
    setRandomSerial(certificate);
    QString commonName = options.commonName;
    if (commonName.isEmpty()) {
        // value(0) gives an empty name when both lists are empty.
        commonName = !options.dnsNames.isEmpty() ? options.dnsNames.first() : options.ipAddresses.value(0);
    }
    setName(X509_get_subject_name(certificate), commonName);
    // With no issuer the certificate is its own issuer for the name, the extension context and the
    // signature.
    X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate;
    check(X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate)) == 1, "issuer");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setTime(X509_getm_notBefore(certificate), options.notBefore.isValid() ? options.notBefore : now.addDays(-1));
    setTime(X509_getm_notAfter(certificate), options.notAfter.isValid() ? options.notAfter : now.addDays(90));
    check(X509_set_pubkey(certificate, key.get()) == 1, "public key");
    if (options.version != 1) {
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuerCertificate, certificate, nullptr, nullptr, 0);
        addExtension(certificate, &context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, &context, NID_key_usage, "critical,digitalSignature");
        addExtension(certificate, &context, NID_ext_key_usage, "serverAuth");
        addExtension(certificate, &context, NID_subject_key_identifier, "hash");
        // A self-signed leaf has no separate issuer key, so it gets no authority key identifier.
        if (issuer) {
            addExtension(certificate, &context, NID_authority_key_identifier, "keyid:always");
        }
        const QByteArray altNames = subjectAltNames(options);
        // With both name lists empty no SAN extension is added at all.
        if (!altNames.isEmpty()) {
            addExtension(certificate, &context, NID_subject_alt_name, altNames.constData());
        }
    }
    check(X509_sign(certificate, issuer ? issuer->key.get() : key.get(), EVP_sha256()) > 0, "signing");
    return finish(certificate, key.get());
}
} // namespace

namespace CertificateFactory
{
const TestCertificate& authority()
{
    return theAuthority().made;
}

QByteArray authorityPem()
{
    return authority().certificate.toPem();
}

bool writeAuthorityPem(const QString& path)
{
    // QSaveFile only replaces `path` on commit, so a failed write leaves the old file, or none, in
    // place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(authorityPem()) >= 0 && file.commit();
}

TestCertificate leaf(const CertificateOptions& options)
{
    return makeServerCertificate(options, &theAuthority());
}

TestCertificate selfSigned(const CertificateOptions& options)
{
    return makeServerCertificate(options, nullptr);
}

TestCertificate wrongHost()
{
    CertificateOptions options;
    options.dnsNames = {QStringLiteral("wrong-host.invalid")};
    options.ipAddresses = {};
    return leaf(options);
}
} // namespace CertificateFactory
