/*
 * Writes the test authority to a temporary PEM file and names it in VARNETHOLM_EXTRA_CA for this
 * object's lifetime.
 */
#include "fakes/net/TrustedTestAuthority.h"

#include "fakes/net/CertificateFactory.h"

namespace
{
constexpr const char* s_variable = "VARNETHOLM_EXTRA_CA";
}

// m_path reads m_folder, so m_folder must stay declared before it.
TrustedTestAuthority::TrustedTestAuthority()
    : m_path(m_folder.filePath(QStringLiteral("test-authority.pem")))
    , m_hadPrevious(qEnvironmentVariableIsSet(s_variable))
    , m_previous(qgetenv(s_variable))
{
    if (!m_folder.isValid() || !CertificateFactory::writeAuthorityPem(m_path)) {
        qFatal("cannot write the test authority to %s", qPrintable(m_path));
    }
    qputenv(s_variable, m_path.toLocal8Bit());
}

TrustedTestAuthority::~TrustedTestAuthority()
{
    // A variable that was set, even to an empty value, is put back rather than unset.
    if (m_hadPrevious) {
        qputenv(s_variable, m_previous);
    } else {
        qunsetenv(s_variable);
    }
}

QString TrustedTestAuthority::path() const
{
    return m_path;
}
