/*
 * Decodes HTML entities by literal replacement from fixed tables: decodedWith applies any caller's
 * table entry by entry, and htmlDecoded supplies the table for published titles and names.
 */
#include "platform/text/web/HtmlEntities.h"

namespace htmlEntities
{
QString decodedWith(const QString& text, std::span<const Entity> table)
{
    QString decoded = text;
    for (const Entity& entity : table) {
        decoded.replace(entity.written.data(),
                        entity.written.size(),
                        entity.character.data(),
                        entity.character.size(),
                        Qt::CaseSensitive);
    }
    return decoded;
}
} // namespace htmlEntities

namespace text
{
QString htmlDecoded(const QString& text)
{
    // Every entry below starts with "&", so a text without one could match nothing and the pass
    // over the table is skipped.
    if (!text.contains(u'&')) {
        return text;
    }
    // The ampersand forms come first, so "&amp;#8217;" becomes "&#8217;" and then "'" within a
    // single call.
    static constexpr htmlEntities::Entity s_publishedEntities[] = {
        {u"&amp;", u"&"},
        {u"&#038;", u"&"}, // WordPress's own form of the ampersand
        {u"&lt;", u"<"},
        {u"&gt;", u">"},
        {u"&quot;", u"\""},
        {u"&#039;", u"'"},
        {u"&#8217;", u"'"},
        {u"&#8216;", u"'"},
        {u"&rsquo;", u"'"},
        {u"&lsquo;", u"'"},
        {u"&#8211;", u"\u2013"},
        {u"&#8212;", u"\u2014"},
        {u"&#8230;", u"\u2026"},
        {u"&hellip;", u"\u2026"},
        {u"&nbsp;", u" "},
        {u"&laquo;", u"\u00AB"},
        {u"&raquo;", u"\u00BB"},
    };
    return htmlEntities::decodedWith(text, s_publishedEntities);
}
} // namespace text
