/*
 * Turns a full logging category name into its short app category, or empty when it is foreign.
 */
#include "platform/log/Log.h"

#include <QString>

namespace vrnlog
{
QString categoryOf(const char* fullName)
{
    const QString name = QString::fromLatin1(fullName);
    const QString prefix = QStringLiteral(VRN_LOG_SUBSYSTEM ".");
    return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
}
} // namespace vrnlog
