#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// While it lives, the app's TLS clients trust the test authority of CertificateFactory: it is written to
// a temporary PEM file named by VARNETHOLM_EXTRA_CA. The variable's earlier value comes back afterwards.
class TrustedTestAuthority
{
public:
    TrustedTestAuthority();
    ~TrustedTestAuthority();
    TrustedTestAuthority(const TrustedTestAuthority&) = delete;
    TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;

    /// The PEM file, also usable as a CA file by another client.
    QString path() const;

private:
    QTemporaryDir m_folder;
    QString m_path;
    bool m_hadPrevious = false;
    QByteArray m_previous;
};
