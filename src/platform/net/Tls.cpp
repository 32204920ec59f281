#include "platform/net/Tls.h"

#include "platform/net/NetLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSslSocket>

#include <optional>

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
    // Every hop of every exchange asks for it, and building it reads and parses the authority file: the
    // result is kept while the variable names the same file, unchanged.
    static QMutex mutex;
    static std::optional<std::pair<QString, QSslConfiguration>> built;
    const QString path = qEnvironmentVariable(s_extraCaVariable);
    QString key = path;
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        key += u'\n' + QString::number(file.exists() ? file.size() : -1) + u'\n'
               + QString::number(file.lastModified().toMSecsSinceEpoch());
    }
    QMutexLocker lock(&mutex);
    if (built && built->first == key) {
        return built->second;
    }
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
    built.emplace(key, configuration);
    return configuration;
}
} // namespace tls
