/*
 * Tests VersionSniffer::sniff, which maps software names to versions, empty when unknown, from a
 * page's HTML together with the response headers and final address, and
 * VersionSniffer::generators, which lists the generator meta contents. Table rows go through
 * check(), which wraps the headers and final address in a 200 response and compares the resulting
 * map, printing both maps on a mismatch. The last test feeds seeded random pages and headers and
 * checks rules that every output must keep instead of exact results.
 */
#include "monitor/probe/VersionSniffer.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{
using Versions = QMap<QString, QString>;

// The default final address has host example.org, which the WordPress host-based markers must
// match.
HttpResponse answer(QList<HttpHeaders::Field> headers = {},
                    const QString& finalUrl = QStringLiteral("https://example.org/"))
{
    HttpResponse response;
    response.status = 200;
    response.headers = HttpHeaders(std::move(headers));
    response.finalUrl = QUrl(finalUrl);
    return response;
}

// Renders the map as { "key": "value" ... } in QMap key order for failure messages.
std::string describe(const Versions& versions)
{
    std::string text = "{";
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        text += " \"" + it.key().toStdString() + "\": \"" + it.value().toStdString() + "\"";
    }
    return text + " }";
}

// headers and finalUrl have defaults, so most rows give only the label, the page and the expected
// map.
struct Case
{
    const char* what;
    QString html;
    Versions expected;
    QList<HttpHeaders::Field> headers = {};
    QString finalUrl = QStringLiteral("https://example.org/");
};

void check(const Case& row)
{
    SCOPED_TRACE(row.what);
    const Versions found = VersionSniffer::sniff(row.html, answer(row.headers, row.finalUrl));
    EXPECT_EQ(found, row.expected) << describe(found) << " instead of " << describe(row.expected);
}

// Builds a name-first, double-quoted generator tag; the content is inserted unescaped.
QString meta(const char* content)
{
    return QStringLiteral(R"(<meta name="generator" content="%1">)").arg(QString::fromUtf8(content));
}
} // namespace

TEST(VersionSniffer, GeneratorTagsNameTheSoftware)
{
    // A space-separated final word that is numeric, in any script, is the version and the words
    // before it the name; otherwise the whole content is the key with an empty version. Only
    // U+0020 separates words, a later version replaces an earlier one but a versionless later tag
    // keeps it, content-first tags count after name-first ones, and canonically equal names share
    // one key.
    const Case cases[] = {
        {"nothing at all", QString(), {}},
        {"name before content",
         QStringLiteral(R"(<meta name="generator" content="WordPress 6.4.2" />)"),
         {{"WordPress", "6.4.2"}}},
        {"content before name, single quotes, other case",
         QStringLiteral(R"(<META Content='WordPress 6.4.2' NAME='Generator'>)"),
         {{"WordPress", "6.4.2"}}},
        {"a banner ending in a word is a key as a whole",
         meta("Elementor 3.18.3; features: e_dom_optimization"),
         {{"Elementor 3.18.3; features: e_dom_optimization", ""}}},
        {"one word", meta("Drupal"), {{"Drupal", ""}}},
        {"a three-word name", meta("My Page Builder 2.0"), {{"My Page Builder", "2.0"}}},
        {"runs of spaces make no words", meta("  WooCommerce   8.5.1 "), {{"WooCommerce", "8.5.1"}}},
        {"only the space separates words", meta("Joomla!\u00a04.2"), {{"Joomla!\u00a04.2", ""}}},
        {"a version with a suffix, taken as it stands", meta("Hugo 0.121.1-extended"), {{"Hugo", "0.121.1-extended"}}},
        {"an Arabic-Indic digit is numeric", meta("CMS \u0664.\u0662"), {{"CMS", "\u0664.\u0662"}}},
        {"a Roman numeral is numeric", meta("Engine \u216B"), {{"Engine", "\u216B"}}},
        {"a CJK number is numeric", meta("Engine \u4E09"), {{"Engine", "\u4E09"}}},
        {"a later version replaces an earlier one",
         meta("WooCommerce 8.5.1") + meta("WooCommerce") + meta("WooCommerce 8.6.0"),
         {{"WooCommerce", "8.6.0"}}},
        {"a later tag without version keeps the version",
         meta("WooCommerce 8.5.1") + meta("WooCommerce"),
         {{"WooCommerce", "8.5.1"}}},
        {"tags with content first come after all the others",
         QStringLiteral(R"(<meta content="X 2.0" name="generator">)") + meta("X 1.0"),
         {{"X", "2.0"}}},
        {"canonically equal names are one key",
         meta("Caf\u00e9") + meta("Cafe\u0301 1.0"),
         {{QStringLiteral("Caf\u00e9"), "1.0"}}},
        {"other meta tags are not generators", QStringLiteral(R"(<meta name="description" content="Blog 2.0">)"), {}},
    };
    for (const Case& row : cases) {
        check(row);
    }
    // Name-first tags come out in page order, then content-first ones, with duplicates kept.
    EXPECT_EQ(VersionSniffer::generators(QStringLiteral(R"(<meta content="B 2" name="generator">)") + meta("A 1")
                                         + meta("A 1")),
              (QStringList{QStringLiteral("A 1"), QStringLiteral("A 1"), QStringLiteral("B 2")}));
}

TEST(VersionSniffer, WordPressMarkersGiveTheCoreVersionOrNone)
{
    // A generator version beats a ?ver= value; without one, ?ver= on a /wp-includes/ address,
    // followed by a quote and made of two or more numbers, gives the core version. Markers are
    // quoted root-relative paths or paths right after the exact final host, which may follow
    // another host's path or user info.
    const Case cases[] = {
        {"generator version wins over a core address",
         meta("WordPress 6.4.2") + QStringLiteral(R"(<script src="/wp-includes/js/a.js?ver=5.0.1"></script>)"),
         {{"WordPress", "6.4.2"}}},
        {"generator without version, versioned core script on the site's host",
         meta("WordPress")
             + QStringLiteral(
                 R"(<script src="https://example.org/wp-includes/js/wp-emoji-release.min.js?ver=6.4.2"></script>)"),
         {{"WordPress", "6.4.2"}}},
        {"version of two numbers",
         QStringLiteral(R"(<link href='/wp-includes/css/a.css?ver=6.4'>)"),
         {{"WordPress", "6.4"}}},
        {"version not followed by a quote",
         QStringLiteral(R"(<script src="/wp-includes/js/a.js?ver=6.4.2&b=1"></script>)"),
         {{"WordPress", ""}}},
        {"uploads only", QStringLiteral(R"(<img src="/wp-content/uploads/2024/01/a.jpg">)"), {{"WordPress", ""}}},
        {"a theme on the site's host",
         QStringLiteral(R"(<link href=https://example.org/wp-content/themes/t/style.css?ver=1.2>)"),
         {{"WordPress", ""}}},
        {"another host's uploads are no marker", QStringLiteral(R"(<img src="https://cdn.net/wp-content/a.jpg">)"), {}},
        {"the host must be followed directly",
         QStringLiteral(R"(<a href="https://example.org/blog/wp-content/x">)"),
         {}},
        {"a longer host is another host", QStringLiteral(R"(<a href=https://example.org.evil.net/wp-content/x>)"), {}},
        {"a host that merely ends like the site's",
         QStringLiteral(R"(<a href=https://notexample.org/wp-content/x>)"),
         {}},
        {"a subdomain is another host", QStringLiteral(R"(<img src=https://cdn.example.org/wp-content/a.jpg>)"), {}},
        {"the site's host after another's path",
         QStringLiteral(R"(<a href=https://cdn.net/example.org/wp-content/x>)"),
         {{"WordPress", ""}}},
        {"user info before the host",
         QStringLiteral(R"(<a href=https://me@example.org/wp-content/x>)"),
         {{"WordPress", ""}}},
        {"the host opening the page", QStringLiteral("example.org/wp-includes/js/a.js"), {{"WordPress", ""}}},
        {"unquoted root-relative address is no marker", QStringLiteral(R"(<img src=/wp-content/a.jpg>)"), {}},
        {"the final address of a redirect decides",
         QStringLiteral(R"(<img src=https://www.example.org/wp-content/a.jpg>)"),
         {{"WordPress", ""}},
         {},
         QStringLiteral("https://www.example.org/home")},
        {"a version is found anywhere once marked",
         QStringLiteral(R"(<img src="/wp-content/a.jpg"><script src="x/wp-includes/y.js?ver=6.3.1'"></script>)"),
         {{"WordPress", "6.3.1"}}},
    };
    for (const Case& row : cases) {
        check(row);
    }
}

TEST(VersionSniffer, HeadersGivePhpAndServer)
{
    // X-Powered-By is matched in any case and needs PHP followed by a dotted version; Server is
    // kept verbatim under the key server, read as Latin-1, and omitted when empty.
    const Case cases[] = {
        {"PHP with three numbers", {}, {{"PHP", "8.2.12"}}, {{"X-Powered-By", "PHP/8.2.12"}}},
        {"PHP with two numbers, name in lower case", {}, {{"PHP", "8.1"}}, {{"x-powered-by", "PHP/8.1"}}},
        {"PHP after a space, in lower case", {}, {{"PHP", "7.4.33"}}, {{"X-Powered-By", "php 7.4.33"}}},
        {"PHP among others", {}, {{"PHP", "8.3.1"}}, {{"X-Powered-By", "ASP.NET, PHP/8.3.1"}}},
        {"PHP alone", {}, {}, {{"X-Powered-By", "PHP"}}},
        {"PHP without a dot", {}, {}, {{"X-Powered-By", "PHP/8"}}},
        {"another engine", {}, {}, {{"X-Powered-By", "Express"}}},
        {"server verbatim", {}, {{"server", "nginx/1.25.3 (Ubuntu)"}}, {{"Server", "nginx/1.25.3 (Ubuntu)"}}},
        {"server as Latin-1", {}, {{"server", "caf\u00e9"}}, {{"Server", "caf\xe9"}}},
        {"empty server", {}, {}, {{"Server", ""}}},
        {"both, and a page",
         meta("WordPress 6.4.2"),
         {{"PHP", "8.2.12"}, {"server", "Apache"}, {"WordPress", "6.4.2"}},
         {{"Server", "Apache"}, {"X-Powered-By", "PHP/8.2.12"}}},
    };
    for (const Case& row : cases) {
        check(row);
    }
}

TEST(VersionSniffer, ForumAndHelpDeskMarkers)
{
    // Flarum markers are case-sensitive; FreeScout is matched in any case, and its version is
    // taken only when the first number within 40 characters after the word has a dot, replacing a
    // generator's. Moodle is marked by M.cfg exactly or by the word in any case inside an
    // attribute.
    const Case cases[] = {
        {"Flarum loading element",
         QStringLiteral(R"(<div id="flarum-loading" style="display: none">)"),
         {{"Flarum", ""}}},
        {"Flarum asset path", QStringLiteral(R"(<script src="/assets/flarum/forum.js">)"), {{"Flarum", ""}}},
        {"Flarum keeps a generator's version",
         meta("Flarum 1.8.5") + QStringLiteral(R"(<div id="flarum-loading">)"),
         {{"Flarum", "1.8.5"}}},
        {"Flarum markers are case-sensitive", QStringLiteral(R"(<div id="Flarum-Loading"> Flarum/)"), {}},
        {"FreeScout with a version", QStringLiteral("Powered by FreeScout v1.8.114"), {{"FreeScout", "1.8.114"}}},
        {"FreeScout without a version", QStringLiteral("Powered by FreeScout"), {{"FreeScout", ""}}},
        {"FreeScout, a number without a dot", QStringLiteral("FreeScout 12 and then 1.2"), {{"FreeScout", ""}}},
        {"FreeScout, version past 40 characters",
         QStringLiteral("freescout") + QString(41, u'-') + QStringLiteral("1.2"),
         {{"FreeScout", ""}}},
        {"FreeScout, version within 40 characters",
         QStringLiteral("FREESCOUT") + QString(40, u'-') + QStringLiteral("1.2"),
         {{"FreeScout", "1.2"}}},
        {"FreeScout near the word replaces the generator's",
         QStringLiteral("freescout 1.8.1 ") + meta("FreeScout 9.9"),
         {{"FreeScout", "1.8.1"}}},
        {"Moodle configuration", QStringLiteral("<script>M.cfg = {};</script>"), {{"Moodle", ""}}},
        {"Moodle configuration is case-sensitive", QStringLiteral("m.CFG"), {}},
        {"Moodle attribute in any case",
         QStringLiteral(R"(<meta name="keywords" content="MOODLE, cours">)"),
         {{"Moodle", ""}}},
        {"Moodle keeps a generator's version", meta("Moodle 4.3") + QStringLiteral("M.cfg"), {{"Moodle", "4.3"}}},
    };
    for (const Case& row : cases) {
        check(row);
    }
}

// Random pages assembled from the markers and stray characters, with random headers, in the manner of a
// fuzzer but bounded and seeded: the sanitizers watch for faults, and what comes out must obey the rules.
TEST(VersionSniffer, FuzzedPagesKeepTheRules)
{
    // Pieces of every marker plus quotes, an Arabic-Indic digit, a character outside the BMP, the
    // replacement character, a combining accent and a newline.
    const QString fragments[] = {
        QStringLiteral("<meta"),
        QStringLiteral(" name="),
        QStringLiteral(" content="),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("generator"),
        QStringLiteral(">"),
        QStringLiteral(" "),
        QStringLiteral("WordPress"),
        QStringLiteral("/wp-content/"),
        QStringLiteral("wp-includes/"),
        QStringLiteral("?ver="),
        QStringLiteral("6.4.2"),
        QStringLiteral("1"),
        QStringLiteral("."),
        QStringLiteral("freescout"),
        QStringLiteral("FreeScout"),
        QStringLiteral("flarum/"),
        QStringLiteral("id=\"flarum-loading\""),
        QStringLiteral("M.cfg"),
        QStringLiteral("moodle"),
        QStringLiteral("example.org"),
        QStringLiteral("\u0664"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\uFFFD"),
        QStringLiteral("\u0301"),
        QStringLiteral("\n"),
    };
    // Header values include non-ASCII bytes so that header decoding is exercised too.
    const QByteArray headerValues[] = {"PHP/8.2.12", "php 7", "Express", "", "nginx", "PHP/\xff.1", "\xc3\xa9"};
    // ASCII digits with at least one dotted group, for example 8.2.12 but not 8 or 8.
    const QRegularExpression dotted(QStringLiteral("^[0-9]+(\\.[0-9]+)+$"));
    // Keys the sniffer may produce on its own; any other key has to come from a generator tag.
    const QSet<QString> fixedKeys = {QStringLiteral("PHP"),
                                     QStringLiteral("server"),
                                     QStringLiteral("WordPress"),
                                     QStringLiteral("Flarum"),
                                     QStringLiteral("FreeScout"),
                                     QStringLiteral("Moodle")};
    // A fixed seed makes every run see the same pages, so a failure can be replayed.
    QRandomGenerator random(0x5eed'0002);
    int nonEmpty = 0;
    for (int round = 0; round < 2000; ++round) {
        QString html;
        // Up to 59 pieces per page; bounded excludes the upper limit.
        const int fragmentCount = random.bounded(0, 60);
        for (int i = 0; i < fragmentCount; ++i) {
            // One pick in five is a random character from 0x20 up to just below the surrogate
            // range, which keeps the string well-formed.
            if (random.bounded(5) == 0) {
                html.append(QChar(char16_t(random.bounded(0x20, 0xD7FF))));
            } else {
                html.append(fragments[random.bounded(int(std::size(fragments)))]);
            }
        }
        QList<HttpHeaders::Field> headers;
        // Each header is present in half of the rounds.
        if (random.bounded(2) == 0) {
            headers.append({"X-Powered-By", headerValues[random.bounded(int(std::size(headerValues)))]});
        }
        if (random.bounded(2) == 0) {
            headers.append({"Server", headerValues[random.bounded(int(std::size(headerValues)))]});
        }
        const HttpResponse response = answer(headers);
        const Versions versions = VersionSniffer::sniff(html, response);
        SCOPED_TRACE(html.toStdString());
        EXPECT_EQ(VersionSniffer::sniff(html, response), versions) << "no state between calls";
        nonEmpty += versions.isEmpty() ? 0 : 1;

        const QStringList generators = VersionSniffer::generators(html);
        for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
            bool fromGenerator = false;
            for (const QString& generator : generators) {
                // Deliberately loose, since a key may be a generator content or only its leading
                // words.
                fromGenerator = fromGenerator || generator.contains(it.key()) || it.key().contains(generator.trimmed());
            }
            EXPECT_TRUE(fixedKeys.contains(it.key()) || fromGenerator) << it.key().toStdString();
        }
        if (versions.contains(QStringLiteral("PHP"))) {
            EXPECT_TRUE(response.headers.contains("X-Powered-By"));
            EXPECT_TRUE(dotted.match(versions.value(QStringLiteral("PHP"))).hasMatch());
        }
        if (versions.contains(QStringLiteral("server"))) {
            EXPECT_FALSE(versions.value(QStringLiteral("server")).isEmpty());
        }
        const QString freeScout = versions.value(QStringLiteral("FreeScout"));
        EXPECT_TRUE(freeScout.isEmpty() || dotted.match(freeScout).hasMatch()) << freeScout.toStdString();
        // A FreeScout key appears exactly when the page contains the word in any case, since the
        // word alone is a marker.
        EXPECT_EQ(versions.contains(QStringLiteral("FreeScout")),
                  html.contains(QLatin1String("freescout"), Qt::CaseInsensitive));
        // Flarum can only come from the case-sensitive lower-case marker or from a generator tag
        // naming it.
        if (!html.contains(QLatin1String("flarum")) && !generators.join(u' ').contains(QLatin1String("Flarum"))) {
            EXPECT_FALSE(versions.contains(QStringLiteral("Flarum")));
        }
    }
    // At least 200 of the 2000 rounds must find something, otherwise the rule checks above would
    // pass on empty maps alone.
    EXPECT_GT(nonEmpty, 200) << "the pages reached the markers";
}
