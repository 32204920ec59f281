/*
 * Checks how the TLS client configuration trusts certificate authorities. tls::extraCaCertificates
 * reads extra authorities named by the VARNETHOLM_EXTRA_CA environment variable, and
 * tls::clientConfiguration adds them to the system ones with peer verification on. The tests set
 * or clear that variable, or rely on a TrustedTestAuthority in scope, and then read both results.
 * A file that is missing or is not PEM must add nothing and warn once. A file whose contents
 * change must be read again on each call.
 */
#include "platform/net/Tls.h"

#include "fakes/LogRecorder.h"
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/TrustedTestAuthority.h"

#include <QFile>
#include <QSet>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Tls, ExtraAuthoritiesAreAddedToTheSystemOnes)
{
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    // While this object is in scope the extra list must hold exactly the test authority, as the
    // next assertions require.
    TrustedTestAuthority trust;

    const QList<QSslCertificate> extra = tls::extraCaCertificates();
    ASSERT_EQ(extra.size(), 1);
    EXPECT_EQ(extra.first(), CertificateFactory::authority().certificate);

    const QSslConfiguration configuration = tls::clientConfiguration();
    EXPECT_EQ(configuration.peerVerifyMode(), QSslSocket::VerifyPeer);
    const QList<QSslCertificate> authorities = configuration.caCertificates();
    const QSet<QSslCertificate> trusted(authorities.begin(), authorities.end());
    EXPECT_TRUE(trusted.contains(CertificateFactory::authority().certificate));
    for (const QSslCertificate& certificate : system) {
        ASSERT_TRUE(trusted.contains(certificate)) << "a system authority was dropped";
    }
    // The system count plus one proves no system authority was dropped and the test authority was
    // not added twice.
    EXPECT_EQ(authorities.size(), system.size() + 1);
}

TEST(Tls, WithoutExtraAuthoritiesTheDefaultTrustIsKept)
{
    qunsetenv("VARNETHOLM_EXTRA_CA");
    EXPECT_TRUE(tls::extraCaCertificates().isEmpty());
    const QSslConfiguration configuration = tls::clientConfiguration();
    EXPECT_EQ(configuration.peerVerifyMode(), QSslSocket::VerifyPeer);
    // With the variable cleared the extra list is empty, so the test authority must be absent from
    // the trusted set.
    EXPECT_FALSE(configuration.caCertificates().contains(CertificateFactory::authority().certificate));
}

TEST(Tls, UnusableExtraAuthorityFileAddsNothingAndWarns)
{
    QTemporaryDir folder;
    const QString notPem = folder.filePath(QStringLiteral("not-pem.txt"));
    {
        QFile file(notPem);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a certificate\n");
    }
    const QString cases[] = {folder.filePath(QStringLiteral("missing.pem")), notPem};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // A fresh recorder on each pass, so the single expected "net" warning belongs to this path
        // alone.
        LogRecorder log;
        qputenv("VARNETHOLM_EXTRA_CA", path.toLocal8Bit());
        EXPECT_TRUE(tls::extraCaCertificates().isEmpty());
        const QStringList warnings = log.messages(QStringLiteral("net"));
        ASSERT_EQ(warnings.size(), 1);
        // The warning must name the failing path, so a missing file and a non-PEM file can be told
        // apart in the log.
        EXPECT_TRUE(warnings.first().contains(path));
        EXPECT_FALSE(tls::clientConfiguration().caCertificates().contains(CertificateFactory::authority().certificate));
    }
}

TEST(Tls, ConfigurationFollowsTheAuthorityFileWhenItChanges)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("extra.pem"));
    const QSslCertificate other = CertificateFactory::selfSigned().certificate;
    const struct
    {
        const char* what;
        QByteArray pem;
        QList<QSslCertificate> trusted;
        QList<QSslCertificate> notTrusted;
    } steps[] = {
        {"the test authority",
         CertificateFactory::authorityPem(),
         {CertificateFactory::authority().certificate},
         {other}},
        {"asked again", CertificateFactory::authorityPem(), {CertificateFactory::authority().certificate}, {other}},
        {"another one", other.toPem(), {other}, {CertificateFactory::authority().certificate}},
        {"both",
         CertificateFactory::authorityPem() + other.toPem(),
         {CertificateFactory::authority().certificate, other},
         {}},
    };
    qputenv("VARNETHOLM_EXTRA_CA", QFile::encodeName(path));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QFile file(path);
        // Truncate so a shorter PEM never leaves bytes from the previous step, and close before
        // reading so the new contents are on disk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(step.pem);
        file.close();
        // The configuration is fetched again on each step, so the "another one" step shows the old
        // authority is replaced, not kept alongside the new one.
        const QList<QSslCertificate> authorities = tls::clientConfiguration().caCertificates();
        for (const QSslCertificate& certificate : step.trusted) {
            EXPECT_TRUE(authorities.contains(certificate));
        }
        for (const QSslCertificate& certificate : step.notTrusted) {
            EXPECT_FALSE(authorities.contains(certificate));
        }
    }
    qunsetenv("VARNETHOLM_EXTRA_CA");
    // Once the variable is cleared, the last file's authority is no longer trusted, even though
    // the file still exists.
    EXPECT_FALSE(tls::clientConfiguration().caCertificates().contains(other));
}
