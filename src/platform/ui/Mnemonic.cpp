/*
 * Doubles each ampersand so Qt draws it: "R&D" becomes "R&&D".
 */
#include "platform/ui/Mnemonic.h"

namespace mnemonic
{
QString escaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
} // namespace mnemonic
