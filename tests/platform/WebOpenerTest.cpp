#include "platform/workspace/WebOpener.h"

#include "fakes/net/RecordingWebHandler.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

TEST(WebOpener, OnlyWebAddressesWithAHostAreHandedOver)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/", true}, // the scheme's letter case does not matter
        {"HtTp://127.0.0.1:8080/x", true},
        {"example.org", false}, // no scheme: a relative reference
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"https:///path", false},        // no host
        {"https://exa mple.org", false}, // does not parse
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingWebHandler recorder;
        // Both functions must agree on each case, and the recorder must receive the address only
        // when both say yes.
        EXPECT_EQ(workspace::isWebAddress(QString::fromUtf8(c.address)), c.opened); // a link shows only then
        EXPECT_EQ(workspace::openWebAddress(QString::fromUtf8(c.address)), c.opened);
        EXPECT_EQ(recorder.opened.size(), c.opened ? 1 : 0);
    }
}

TEST(WebOpener, ALinkToAnAddressWithoutSchemeLeadsToItOverHttps)
{
    // nullopt means no link is offered; otherwise the value is the address the link will open.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"https://dev.example.fr/", QStringLiteral("https://dev.example.fr/")},
        {"HTTP://dev.example.fr", QStringLiteral("HTTP://dev.example.fr")}, // kept as written
        {"dev.example.fr", QStringLiteral("https://dev.example.fr")},
        {"dev.example.fr/page?x=1", QStringLiteral("https://dev.example.fr/page?x=1")},
        {"localhost:8080/wp", QStringLiteral("https://localhost:8080/wp")},
        {"ftp://dev.example.fr", std::nullopt},
        {"https:dev.example.fr", std::nullopt}, // a damaged scheme: not guessed at
        {"javascript:alert(1)", std::nullopt},
        {"mailto:someone@example.org", std::nullopt},
        {"/relative/path", std::nullopt},
        {"dev example.fr", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, target] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(workspace::linkTarget(QString::fromUtf8(address)), target);
    }
}

TEST(WebOpener, TheAddressReachesTheHandlerUnchanged)
{
    RecordingWebHandler recorder;
    // The percent-encoded space must survive the hand-over without being decoded or encoded again.
    ASSERT_TRUE(
        workspace::openWebAddress(QStringLiteral("https://search.google.com/search-console?resource_id=x%20y")));
    EXPECT_EQ(recorder.openedTexts(),
              QStringList{QStringLiteral("https://search.google.com/search-console?resource_id=x%20y")});
}

namespace
{
// The slot is named open because QDesktopServices::setUrlHandler calls its handler by that name;
// Q_OBJECT and the moc include at the end of the file make that call possible.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url)
    {
        opened.append(url);
    }
};
} // namespace

TEST(WebOpener, WithoutAHandlerTheDesktopOpensTheAddress)
{
    UrlCatcher catcher;
    // Set before the recorder is created, so the recorder's install and removal happen on top of
    // it.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    {
        RecordingWebHandler recorder; // installed, then removed: the desktop's handler is back
    }
    EXPECT_TRUE(workspace::openWebAddress(QStringLiteral("https://example.org/")));
    // Unset before the assertions, so a failing check cannot leave this handler in place for later
    // tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.constFirst(), QUrl(QStringLiteral("https://example.org/")));
}

#include "WebOpenerTest.moc"
