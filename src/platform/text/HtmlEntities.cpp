/*
 * Decodes a fixed set of HTML entities by replacing each one in list order across the whole text.
 * A text without "&" is returned as it is, before the table is touched.
 */
#include "platform/text/HtmlEntities.h"

#include <utility>

namespace text
{
QString htmlDecoded(const QString& text)
{
    if (!text.contains(u'&')) {
        return text;
    }
    // Order decides the result, because an entry's output can form a later entry: "&amp;#8217;"
    // becomes "&#8217;" and then "'". The table is built once, on the first call that reaches it.
    static const std::pair<QString, QString> s_entities[] = {
        {QStringLiteral("&amp;"), QStringLiteral("&")},
        {QStringLiteral("&#038;"), QStringLiteral("&")}, // WordPress's own form of the ampersand
        {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#039;"), QStringLiteral("'")},
        {QStringLiteral("&#8217;"), QStringLiteral("'")},
        {QStringLiteral("&#8216;"), QStringLiteral("'")},
        {QStringLiteral("&rsquo;"), QStringLiteral("'")},
        {QStringLiteral("&lsquo;"), QStringLiteral("'")},
        {QStringLiteral("&#8211;"), QStringLiteral("\u2013")},
        {QStringLiteral("&#8212;"), QStringLiteral("\u2014")},
        {QStringLiteral("&#8230;"), QStringLiteral("\u2026")},
        {QStringLiteral("&hellip;"), QStringLiteral("\u2026")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("&laquo;"), QStringLiteral("\u00AB")},
        {QStringLiteral("&raquo;"), QStringLiteral("\u00BB")},
    };
    QString decoded = text;
    // Each pass scans the whole text, so the cost grows with the number of entries times the text
    // length.
    for (const auto& [entity, replacement] : s_entities) {
        decoded.replace(entity, replacement);
    }
    return decoded;
}
} // namespace text
