/*
 * Checks articleHtml::sanitized against a table of input and expected HTML. Elements that would
 * run in a browser are removed with their content, event-handler attributes and attributes whose
 * value begins as a javascript: address are dropped, and everything else is kept character for
 * character. Each row runs under SCOPED_TRACE so that a failure names its case.
 */
#include "writing/compose/ArticleHtml.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The rows cover removals that must hold whatever the letter case, quoting or character-reference
// spelling of the input. They also cover parser edges: text after the end of a comment, a
// processing instruction or a textarea is still scanned. A tag or quote that the text never closes
// drops the rest of the text rather than keeping it.
TEST(ArticleHtml, WhatWouldRunInABrowserGoesAndTheRestStaysAsWritten)
{
    const struct
    {
        // Printed by SCOPED_TRACE so a failing row can be found without counting.
        const char* name;
        QString html;
        // The exact expected output. A dropped attribute leaves the whitespace around it, so "<a
        // href=...>" becomes "<a >" and not "<a>".
        QString kept;
    } cases[] = {
        {"plain article",
         u"<!-- wp:paragraph --><p class=\"x\">Un &amp; <b>deux</b></p><!-- /wp:paragraph -->"_s,
         u"<!-- wp:paragraph --><p class=\"x\">Un &amp; <b>deux</b></p><!-- /wp:paragraph -->"_s},
        {"script with its content", u"a<script>alert(1)</script>b"_s, u"ab"_s},
        {"capitals and attributes", u"a<SCRIPT type=\"module\">x()</ScRiPt >b"_s, u"ab"_s},
        {"style", u"<style>p{color:red}</style><p>t</p>"_s, u"<p>t</p>"_s},
        {"iframe", u"<iframe src=\"https://e.test\">fallback</iframe>z"_s, u"z"_s},
        {"object", u"<object data=\"x.swf\"><param name=a></object>z"_s, u"z"_s},
        {"embed, no content", u"a<embed src=\"x.swf\">b</embed>c"_s, u"abc"_s},
        {"never closed", u"<p>a</p><script>alert(1)<p>b</p>"_s, u"<p>a</p>"_s},
        {"a stray end tag", u"a</script>b"_s, u"ab"_s},
        {"an end tag cut in a string", u"<script>var s = \"</scr\" + \"ipt>\";</script>ok"_s, u"ok"_s},
        {"event handlers of any case",
         u"<img src=a.png ONERROR=\"x()\" alt=b onload='y()'>"_s,
         u"<img src=a.png  alt=b >"_s},
        {"a handler after a slash", u"<svg/onload=alert(1)>"_s, u"<svg/>"_s},
        {"a handler right after a quoted value", u"<a title=\"t\"onclick=\"x()\">"_s, u"<a title=\"t\">"_s},
        {"javascript address", u"<a href=\"javascript:alert(1)\">x</a>"_s, u"<a >x</a>"_s},
        {"javascript in capitals, spaced", u"<a href=\" JaVaScRiPt:alert(1)\">x</a>"_s, u"<a >x</a>"_s},
        {"javascript behind references", u"<a href=\"&#106;ava&#X73;cript&colon;x\">x</a>"_s, u"<a >x</a>"_s},
        {"references without semicolons", u"<a href=&#0000106&#0000097vascript:x>x</a>"_s, u"<a >x</a>"_s},
        {"a tab inside the scheme", u"<a href=\"java&Tab;script:x\">x</a>"_s, u"<a >x</a>"_s},
        {"any attribute, unquoted",
         u"<form action=javascript:x><button formaction=javascript:y>"_s,
         u"<form ><button >"_s},
        {"SVG link",
         u"<svg><a xlink:href=\"javascript:x\"><text>t</text></a></svg>"_s,
         u"<svg><a ><text>t</text></a></svg>"_s},
        {"only values that begin as javascript: go",
         u"<a href=\"https://e.test/javascript:x\" title=\"javascript: le guide\">x</a>"_s,
         u"<a href=\"https://e.test/javascript:x\" >x</a>"_s},
        {"a \">\" inside a quoted value", u"<a title=\"a>b\" onclick=x>t</a>"_s, u"<a title=\"a>b\" >t</a>"_s},
        {"a comment hides nothing after its end",
         u"<!-- <a title=\" --><script>alert(1)</script>\"> -->"_s,
         u"<!-- <a title=\" -->\"> -->"_s},
        {"a comment ended by --!>", u"<!-- x --!><img src=x onerror=y>"_s, u"<!-- x --!><img src=x >"_s},
        {"an empty comment", u"<!--><img onerror=y>"_s, u"<!--><img >"_s},
        {"a processing instruction ends at its first >",
         u"<? <a title=\" ><script>alert(1)</script>\"> ?>"_s,
         u"<? <a title=\" >\"> ?>"_s},
        {"text-only content ends at its end tag",
         u"<textarea><a title=\"</textarea><script>alert(1)</script>\"></a></textarea>"_s,
         u"<textarea></textarea>\"></a></textarea>"_s},
        {"a title in SVG is markup again",
         u"<svg><title><img src=x onerror=y></title></svg>"_s,
         u"<svg><title><img src=x ></title></svg>"_s},
        {"a lone < is text", u"<p>1 < 2 and 3 <4</p>"_s, u"<p>1 < 2 and 3 <4</p>"_s},
        {"a tag the text ends in", u"<p>a</p><img src=\"x\" onerror=\"y"_s, u"<p>a</p>"_s},
        {"an unclosed quote ends the text", u"<p>a</p><a title=\"x>b</a>"_s, u"<p>a</p>"_s},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality, so stray spaces are part of what is checked, and the empty QString row
        // must come back empty.
        EXPECT_EQ(articleHtml::sanitized(c.html), c.kept);
    }
}
