#include "platform/net/Tls.h"

#include "platform/net/NetLog.h"

#include <QFile>
#include <QSslSocket>

namespace
{
constexpr const char* s_extraCaVariable = "VARNETHOLM_EXTRA_CA";

// Loading the system store reads a few hundred files: do it once per process.
const QList<QSslCertificate>& systemCaCertificates()
{
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}
} // namespace

namespace tls
{
QList<QSslCertificate> extraCaCertificates()
{
    const QString path = qEnvironmentVariable(s_extraCaVariable);
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcNet).noquote() << s_extraCaVariable << "names a file that cannot be read:" << path;
        return {};
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        qCWarning(lcNet).noquote() << s_extraCaVariable << "names a file without PEM certificates:" << path;
    }
    return certificates;
}

QSslConfiguration clientConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> extra = extraCaCertificates();
    if (!extra.isEmpty()) {
        // Setting the list turns off Qt's on-demand loading of the system store, so the system's
        // authorities go in explicitly.
        QList<QSslCertificate> authorities = systemCaCertificates();
        authorities.append(extra);
        configuration.setCaCertificates(authorities);
    }
    return configuration;
}
} // namespace tls
