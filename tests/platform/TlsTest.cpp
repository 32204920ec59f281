/*
 * Checks that tls::extraCaCertificates reads the extra authorities given through
 * VARNETHOLM_EXTRA_CA and that tls::clientConfiguration appends them to the system authorities,
 * keeping peer verification on. With no variable set, nothing is added; a missing file or a file
 * that is not PEM adds nothing and logs one warning in the net category that names the path.
 */
#include "platform/net/Tls.h"

#include "fakes/CertificateFactory.h"
#include "fakes/LogRecorder.h"
#include "fakes/TrustedTestAuthority.h"

#include <QFile>
#include <QSet>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Tls, ExtraAuthoritiesAreAddedToTheSystemOnes)
{
    // Read before TrustedTestAuthority is created, so this list holds the system authorities
    // alone.
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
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
    // Exactly one entry more than the system set: the extra authority is added once, beside every
    // system one.
    EXPECT_EQ(authorities.size(), system.size() + 1);
}

TEST(Tls, WithoutExtraAuthoritiesTheDefaultTrustIsKept)
{
    // Clears any value a previous test left behind, so the default-trust path is the one measured.
    qunsetenv("VARNETHOLM_EXTRA_CA");
    EXPECT_TRUE(tls::extraCaCertificates().isEmpty());
    const QSslConfiguration configuration = tls::clientConfiguration();
    EXPECT_EQ(configuration.peerVerifyMode(), QSslSocket::VerifyPeer);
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
    // Two ways to fail: a path that does not exist and a file with no certificate in it.
    const QString cases[] = {folder.filePath(QStringLiteral("missing.pem")), notPem};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // A fresh recorder for each path, so the single warning counted belongs to that case
        // alone.
        LogRecorder log;
        qputenv("VARNETHOLM_EXTRA_CA", path.toLocal8Bit());
        EXPECT_TRUE(tls::extraCaCertificates().isEmpty());
        const QStringList warnings = log.messages(QStringLiteral("net"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().contains(path));
        EXPECT_FALSE(tls::clientConfiguration().caCertificates().contains(CertificateFactory::authority().certificate));
    }
}
