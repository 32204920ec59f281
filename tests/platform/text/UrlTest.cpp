#include "platform/text/web/Url.h"

#include "platform/TestHelpers.h"
#include "platform/text/web/PercentEncoding.h"

#include <gtest/gtest.h>

namespace
{
using std::nullopt;
using std::optional;

struct ParsedParts
{
    QString text;
    optional<QString> scheme;
    optional<QString> user;
    optional<QString> password;
    optional<QString> host;
    optional<int> port;
    QString path;
    optional<QString> query;
    optional<QString> fragment;
};
} // namespace

TEST(Url, ReadsEachPartAsWritten)
{
    const ParsedParts cases[] = {
        // The host keeps its capitals; the port is not part of it.
        {s(u"https://W.X.Y:8443/path/page?q=1#top"),
         s(u"https"),
         nullopt,
         nullopt,
         s(u"W.X.Y"),
         8443,
         s(u"/path/page"),
         s(u"q=1"),
         s(u"top")},
        {s(u"HTTPS://Example.COM"), s(u"HTTPS"), nullopt, nullopt, s(u"Example.COM"), nullopt, {}, nullopt, nullopt},
        // A bare domain is a relative reference: its text is a path, there is no host.
        {s(u"example.com"), nullopt, nullopt, nullopt, nullopt, nullopt, s(u"example.com"), nullopt, nullopt},
        {s(u".y"), nullopt, nullopt, nullopt, nullopt, nullopt, s(u".y"), nullopt, nullopt},
        // IP literals come without their brackets.
        {s(u"http://[::1]:8080/"), s(u"http"), nullopt, nullopt, s(u"::1"), 8080, s(u"/"), nullopt, nullopt},
        {s(u"http://[2001:DB8::7]/a"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"2001:DB8::7"),
         nullopt,
         s(u"/a"),
         nullopt,
         nullopt},
        {s(u"http://[::ffff:192.0.2.128]/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"::ffff:192.0.2.128"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        {s(u"http://[1:2:3:4:5:6:7:8]/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"1:2:3:4:5:6:7:8"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        {s(u"http://[1:2:3:4:5:6:7::]/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"1:2:3:4:5:6:7::"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        {s(u"http://[fe80::1%25en0]/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"fe80::1%25en0"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        {s(u"http://[v7.fe80::a+en1]/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"v7.fe80::a+en1"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        {s(u"http://192.168.1.20:81"), s(u"http"), nullopt, nullopt, s(u"192.168.1.20"), 81, {}, nullopt, nullopt},
        // User info, with and without a password; escapes stay escaped.
        {s(u"ftp://user:pa%20ss@files.example.org:21/dir/"),
         s(u"ftp"),
         s(u"user"),
         s(u"pa%20ss"),
         s(u"files.example.org"),
         21,
         s(u"/dir/"),
         nullopt,
         nullopt},
        {s(u"http://user@host/"), s(u"http"), s(u"user"), nullopt, s(u"host"), nullopt, s(u"/"), nullopt, nullopt},
        // A percent-encoded host is answered in its encoded form.
        {s(u"http://ex%41mple.com/"),
         s(u"http"),
         nullopt,
         nullopt,
         s(u"ex%41mple.com"),
         nullopt,
         s(u"/"),
         nullopt,
         nullopt},
        // An empty host counts as none unless the authority has a user part or a port.
        {s(u"http:///path"), s(u"http"), nullopt, nullopt, nullopt, nullopt, s(u"/path"), nullopt, nullopt},
        {s(u"http://:80/"), s(u"http"), nullopt, nullopt, s(u""), 80, s(u"/"), nullopt, nullopt},
        {s(u"http://host:/x"), s(u"http"), nullopt, nullopt, s(u"host"), nullopt, s(u"/x"), nullopt, nullopt},
        {s(u"mailto:a@b.com"), s(u"mailto"), nullopt, nullopt, nullopt, nullopt, s(u"a@b.com"), nullopt, nullopt},
        {s(u"x-apple.systempreferences:com.apple.Notifications-Settings.extension"),
         s(u"x-apple.systempreferences"),
         nullopt,
         nullopt,
         nullopt,
         nullopt,
         s(u"com.apple.Notifications-Settings.extension"),
         nullopt,
         nullopt},
        {s(u"//cdn.example.com/lib.js"),
         nullopt,
         nullopt,
         nullopt,
         s(u"cdn.example.com"),
         nullopt,
         s(u"/lib.js"),
         nullopt,
         nullopt},
        {s(u"/relative/path?x"), nullopt, nullopt, nullopt, nullopt, nullopt, s(u"/relative/path"), s(u"x"), nullopt},
        {s(u"http://h/?"), s(u"http"), nullopt, nullopt, s(u"h"), nullopt, s(u"/"), s(u""), nullopt},
        {s(u"http://h/#"), s(u"http"), nullopt, nullopt, s(u"h"), nullopt, s(u"/"), nullopt, s(u"")},
        {s(u"https://h/a/../b?x=/?#y?/"),
         s(u"https"),
         nullopt,
         nullopt,
         s(u"h"),
         nullopt,
         s(u"/a/../b"),
         s(u"x=/?"),
         s(u"y?/")},
        // RFC 3986: a name followed by ":" is a scheme.
        {s(u"localhost:3000"), s(u"localhost"), nullopt, nullopt, nullopt, nullopt, s(u"3000"), nullopt, nullopt},
    };
    for (const ParsedParts& expected : cases) {
        SCOPED_TRACE(expected.text.toStdString());
        const optional<Url> url = Url::parse(expected.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->absoluteString(), expected.text);
        EXPECT_EQ(url->scheme(), expected.scheme);
        EXPECT_EQ(url->user(), expected.user);
        EXPECT_EQ(url->password(), expected.password);
        EXPECT_EQ(url->host(), expected.host);
        EXPECT_EQ(url->port(), expected.port);
        EXPECT_EQ(url->path(), expected.path);
        EXPECT_EQ(url->query(), expected.query);
        EXPECT_EQ(url->fragment(), expected.fragment);
    }
}

TEST(Url, TextOutsideTheGrammarIsNoUrl)
{
    const QString cases[] = {
        s(u""),
        s(u" https://example.com"),
        s(u"https://example.com "),
        s(u"https://exa mple.com"),
        s(u"https://example.com/a b"),
        s(u"https://example.com/?q=a b"),
        s(u"https://example.com/%zz"),
        s(u"https://example.com/%4"),
        s(u"https://example.com/%"),
        s(u"https://café.fr"),
        s(u"https://example.com/é"),
        s(u"http://h/<x>"),
        s(u"http://h/{x}"),
        s(u"http://h/a\\b"),
        s(u"http://h/a|b"),
        s(u"http://h/a^b"),
        s(u"http://h/`"),
        s(u"http://h/\"q\""),
        s(u"http://h/[x]"),
        s(u"http://ho[st/"),
        s(u"a#b#c"),
        s(u"http://a@b@c/"),
        s(u"http://[::1/"),
        s(u"http://[::1]x/"),
        s(u"http://[1:2:3:4:5:6:7:8:9]/"),
        s(u"http://[1:2:3:4:5:6:7]/"),
        s(u"http://[::1::]/"),
        s(u"http://[12345::]/"),
        s(u"http://[1.2.3.4::]/"),
        s(u"http://[::256.0.0.1]/"),
        s(u"http://[::01.2.3.4]/"),
        s(u"http://[:1]/"),
        s(u"http://[fe80::1%en0]/"),
        s(u"http://[v.x]/"),
        s(u"http://host:80a/"),
        s(u"http://host:2147483648/"),
        s(u"http://host:-1/"),
        // Without a scheme, a ":" in the first segment cannot be told from a scheme.
        s(u"1http://x"),
        s(u":path"),
        s(u"a b.com"),
        s(u"https://example.com/\t"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}

TEST(Url, QueryItemsAreDecodedButKeepPlus)
{
    const optional<Url> url =
        Url::parse(s(u"varnetholm://callback?code=4%2F0Ab+c&state=&flag&x=%E2%82%AC&y=%C3&&a=b=c"));
    ASSERT_TRUE(url.has_value());
    const QList<QueryItem> expected = {
        {s(u"code"), s(u"4/0Ab+c")},
        {s(u"state"), s(u"")},
        {s(u"flag"), nullopt},
        {s(u"x"), s(u"€")},
        {s(u"y"), s(u"%C3")}, // not UTF-8 once decoded: kept as written
        {s(u""), nullopt},
        {s(u"a"), s(u"b=c")},
    };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_TRUE(Url::parse(s(u"https://h/?"))->queryItems().isEmpty());
    EXPECT_TRUE(Url::parse(s(u"https://h/"))->queryItems().isEmpty());
}

TEST(Url, AppendedPathFollowsExactlyOneSlash)
{
    const std::tuple<QString, QString, QString> cases[] = {
        {s(u"https://example.com"), s(u"wp-admin/update-core.php"), s(u"https://example.com/wp-admin/update-core.php")},
        {s(u"https://example.com/"), s(u"wp-admin/plugins.php"), s(u"https://example.com/wp-admin/plugins.php")},
        {s(u"https://example.com/blog"), s(u"admin"), s(u"https://example.com/blog/admin")},
        {s(u"https://example.com/blog/?x=1#f"),
         s(u"admin/index.php"),
         s(u"https://example.com/blog/admin/index.php?x=1#f")},
        {s(u"https://h"), s(u"a b/é"), s(u"https://h/a%20b/%C3%A9")},
        {s(u"https://h/"), s(u"50%?#"), s(u"https://h/50%25%3F%23")},
        {s(u"example.com"), s(u"admin"), s(u"example.com/admin")},
        {s(u"?q"), s(u"a:b"), s(u"a%3Ab?q")},
    };
    for (const auto& [base, component, expected] : cases) {
        SCOPED_TRACE(base.toStdString() + " + " + component.toStdString());
        const Url appended = Url::parse(base)->appendingPath(component);
        EXPECT_EQ(appended.absoluteString(), expected);
        // The result is a URL like any other: reading its text gives the same parts.
        EXPECT_EQ(Url::parse(appended.absoluteString()), appended);
    }
}

TEST(Url, QueryItemsAreWrittenAsUrlComponentsWriteThem)
{
    const Url base = *Url::parse(s(u"https://h/p?old=1#frag"));
    const QList<QueryItem> items = {
        {s(u"email"), s(u"a+b@x.fr")},
        {s(u"domain"), s(u"x y&z=1")},
        {s(u"flag"), nullopt},
        {s(u"_fields"), s(u"id,name")},
        {s(u"page[limit]"), s(u"5")},
    };
    const Url withItems = base.withQueryItems(items);
    EXPECT_EQ(withItems.absoluteString(),
              s(u"https://h/p?email=a+b@x.fr&domain=x%20y%26z%3D1&flag&_fields=id,name&page%5Blimit%5D=5#frag"));
    EXPECT_EQ(withItems.queryItems(), items);
    EXPECT_EQ(Url::parse(withItems.absoluteString()), withItems);

    const Url without = base.withQueryItems({});
    EXPECT_EQ(without.absoluteString(), s(u"https://h/p#frag"));
    EXPECT_FALSE(without.query().has_value());
}

TEST(Url, ConvertsToAQUrlForRequests)
{
    const optional<Url> url = Url::parse(s(u"https://Example.COM:8443/a%20b?q=1+2#f"));
    ASSERT_TRUE(url.has_value());
    const QUrl request = url->toQUrl();
    ASSERT_TRUE(request.isValid());
    EXPECT_EQ(request.scheme(), s(u"https"));
    EXPECT_EQ(request.port(), 8443);
    EXPECT_EQ(request.path(QUrl::FullyEncoded), s(u"/a%20b"));
    EXPECT_EQ(request.query(QUrl::FullyEncoded), s(u"q=1+2"));
    // Our host keeps its capitals; QUrl's does not, which is harmless for a request only.
    EXPECT_EQ(url->host(), s(u"Example.COM"));
    EXPECT_EQ(request.host(), s(u"example.com"));

    const QUrl literal = Url::parse(s(u"http://[::1]:8080/"))->toQUrl();
    ASSERT_TRUE(literal.isValid());
    EXPECT_EQ(literal.host(), s(u"::1"));
    EXPECT_EQ(literal.port(), 8080);

    // A port no TCP connection can use parses, but gives no usable request address.
    const optional<Url> farPort = Url::parse(s(u"https://h:70000/"));
    ASSERT_TRUE(farPort.has_value());
    EXPECT_EQ(farPort->port(), 70000);
    EXPECT_FALSE(farPort->toQUrl().isValid());
}

TEST(PercentEncoding, EachSetKeepsItsOwnCharacters)
{
    const QString text = s(u"a-._~!$&'()*+,;=:@/? é%#[]");
    const std::pair<percentEncoding::Keep, QString> cases[] = {
        {percentEncoding::Keep::unreserved,
         s(u"a-._~%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40%2F%3F%20%C3%A9%25%23%5B%5D")},
        {percentEncoding::Keep::query, s(u"a-._~!$&'()*+,;=:@/?%20%C3%A9%25%23%5B%5D")},
        {percentEncoding::Keep::queryItem, s(u"a-._~!$%26'()*+,;%3D:@/?%20%C3%A9%25%23%5B%5D")},
        {percentEncoding::Keep::path, s(u"a-._~!$&'()*+,;=:@/%3F%20%C3%A9%25%23%5B%5D")},
    };
    for (const auto& [keep, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        const QString encoded = percentEncoding::encode(text, keep);
        EXPECT_EQ(encoded, expected);
        EXPECT_EQ(percentEncoding::decode(encoded), text);
    }
    EXPECT_EQ(percentEncoding::encode(s(u"😀"), percentEncoding::Keep::unreserved), s(u"%F0%9F%98%80"));
}

TEST(PercentEncoding, DecodingRefusesMalformedEscapesAndInvalidUtf8)
{
    const std::pair<QString, optional<QString>> cases[] = {
        {s(u"a%20b"), s(u"a b")},
        {s(u"%E2%82%AC"), s(u"€")},
        {s(u"%e2%82%ac"), s(u"€")},
        {s(u"a+b"), s(u"a+b")},
        {s(u"é%20😀%21"), s(u"é 😀!")},
        {s(u""), s(u"")},
        {s(u"%zz"), nullopt},
        {s(u"%4"), nullopt},
        {s(u"abc%"), nullopt},
        {s(u"%C3"), nullopt},
        {s(u"%C0%AF"), nullopt},
        {s(u"%ED%A0%80"), nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(percentEncoding::decode(text), expected);
    }
}
