/*
 * Tests workspace::revealInFileManager on a private session bus. When a file manager service runs
 * there, it gets a single ShowItems call with the file's URL and nothing is opened through
 * QDesktopServices. Without one, the file's parent folder is opened through QDesktopServices
 * instead. A catcher registered for the file scheme records those openings, and each test removes
 * it again at the end.
 */
#include "platform/workspace/Workspace.h"

#include "fakes/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Catches what would go to the default application.
class WorkspaceUrlCatcher : public QObject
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

TEST(Workspace, RevealAsksTheFileManagerToShowTheFileItself)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startFileManager()) << bus.error().toStdString();
    WorkspaceUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    // The non-ASCII characters check that the path is sent as a percent-encoded file URL.
    workspace::revealInFileManager(QStringLiteral("/home/léa/Données/Varnetholm.store"), bus.connection());

    std::vector<PrivateSessionBus::Call> calls;
    // The call goes out asynchronously, so qWaitFor runs the event loop until the bus has recorded
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        calls = bus.fileManagerCalls();
        return !calls.empty();
    }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, QStringLiteral("ShowItems"));
    ASSERT_EQ(calls[0].arguments.size(), 2);
    EXPECT_EQ(qdbus_cast<QStringList>(calls[0].arguments[0]),
              QStringList{QStringLiteral("file:///home/l%C3%A9a/Donn%C3%A9es/Varnetholm.store")});
    // The second ShowItems argument is expected to be an empty string.
    EXPECT_EQ(calls[0].arguments[1].toString(), QString());
    QTest::qWait(50); // the answer comes back; nothing else may be opened
    EXPECT_TRUE(catcher.opened.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST(Workspace, WithoutAFileManagerTheFolderOpensInstead)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    WorkspaceUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    workspace::revealInFileManager(QStringLiteral("/srv/data/Varnetholm/Varnetholm.store"), bus.connection());

    // No file manager answers on this bus, so the folder opening arrives only after the failed
    // call; qWaitFor keeps the event loop running until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }));
    // The parent folder is opened, not the file itself.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/data/Varnetholm"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "WorkspaceTest.moc"
