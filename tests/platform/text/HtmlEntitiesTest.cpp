/*
 * Checks text::htmlDecoded against a table: the entities it knows, named or numeric, become
 * characters, while unknown ones such as &eacute;, &#233; and &AMP;, and any tags, stay as
 * written. An escaped ampersand is decoded before the entity it starts, so &amp;lt; gives <, yet
 * &amp;amp; is decoded only once. Curly quotes become straight apostrophes and &nbsp; a plain
 * space.
 */
#include "platform/text/web/HtmlEntities.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HtmlDecoded, DecodesTheKnownEntitiesInOrder)
{
    const std::pair<QString, QString> cases[] = {
        {u"Tom &amp; Jerry&#8217;s &laquo;best&raquo;"_s, u"Tom & Jerry's «best»"_s},
        {u"Tom &#038; Jerry"_s, u"Tom & Jerry"_s},
        {u"&amp;lt;b&amp;gt;"_s, u"<b>"_s}, // an escaped ampersand decodes fully
        {u"&#038;lt;"_s, u"<"_s},
        {u"&amp;amp;"_s, u"&amp;"_s}, // a doubly escaped one only once
        {u"Caf&eacute; &#233;"_s, u"Caf&eacute; &#233;"_s},
        {u"&quot;q&quot; &#039;a&#8216;b&rsquo;c&lsquo;"_s, u"\"q\" 'a'b'c'"_s},
        {u"a&#8211;b&#8212;c&#8230;&hellip;&nbsp;d"_s, u"a–b—c……\u0020d"_s},
        {u"&AMP; <em>x</em>"_s, u"&AMP; <em>x</em>"_s},
        {u"no entity"_s, u"no entity"_s},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(text::htmlDecoded(input), expected);
    }
}
