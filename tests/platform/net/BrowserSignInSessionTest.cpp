/*
 * Drives BrowserSignInSession::run with the browser replaced by RecordingWebHandler and the XDG
 * folders kept in a temporary home. A run opens the address, writes a desktop file and a
 * mimeapps.list entry for the scheme, shows a wait dialog and ends in one of three outcomes: a
 * callback handed over by a second start through SingleInstance and SignInCallbacks::shared(), a
 * cancel from the dialog's button, or a failure when the address cannot be opened or the scheme is
 * refused. storeResultOf writes the outcome into the fixture as the run ends.
 */
#include "platform/auth/BrowserSignInSession.h"

#include "fakes/EventLoop.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/RecordingWebHandler.h"
#include "platform/auth/SignInCallbacks.h"
#include "platform/files/Files.h"
#include "platform/process/SingleInstance.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
// The scheme the session registers as an x-scheme-handler; callback URLs begin with it.
const QString sessionScheme = u"com.googleusercontent.apps.123-abc"_s;
// The address only reaches the recorder, so nothing is ever fetched from it.
const QString sessionAddress = u"https://127.0.0.1:9/o/oauth2/v2/auth?client_id=123-abc"_s;

WebSignInTexts sessionTexts()
{
    return {u"Sign in with Google"_s,
            u"Google's sign-in page is open in your browser."_s,
            u"Cancel"_s,
            u"The browser could not be opened."_s,
            u"Not registered: %1"_s};
}

// Finds the wait dialog by its object name among the visible top-level widgets; nullptr once it is
// closed or was never shown.
QDialog* sessionDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"signInWaitDialog"_s && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// The session with its XDG folders in a temporary home and the browser replaced by a recorder.
class BrowserSession : public testing::Test
{
protected:
    // Points the XDG data and config folders at the temporary home and writes a mimeapps.list that
    // already has a text/html line, so the test can check the line is kept.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
        ASSERT_TRUE(files::ensureFolder(home.filePath(u"config"_s)));
        ASSERT_TRUE(files::writeAtomically(home.filePath(u"config/mimeapps.list"_s),
                                           "[Default Applications]\ntext/html=firefox.desktop\n")
                        .ok());
    }

    // Declared in this order, so the session is destroyed first, then the recorder, then the
    // temporary home.
    QTemporaryDir home;
    RecordingWebHandler browser;
    BrowserSignInSession session;
    std::optional<WebSignInOutcome> outcome;
};
} // namespace

TEST_F(BrowserSession, TheCallbackHandedOverByASecondStartEndsTheWaitingSession)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    // An active window is there, so the dialog is expected to take it as parent and be
    // window-modal.
    QApplication::setActiveWindow(&window);

    // running keeps the run alive; outcome stays empty until the run ends.
    auto running = fakes::detail::storeResultOf(session.run(sessionAddress, sessionScheme, sessionTexts()), outcome);
    EXPECT_EQ(browser.openedTexts(), QStringList{sessionAddress});
    QDialog* dialog = sessionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->findChild<QLabel*>(u"signInWaitLabel"_s)->text(), sessionTexts().waiting);
    EXPECT_FALSE(outcome);

    const QString desktopFile = home.filePath(u"data/applications/"_s + BrowserSignInSession::desktopFileName());
    const QByteArray entry = files::readAll(desktopFile).valueOr({});
    EXPECT_TRUE(entry.contains("MimeType=x-scheme-handler/com.googleusercontent.apps.123-abc;\n"));
    EXPECT_TRUE(entry.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %u\n"));
    // The scheme association is appended and the existing text/html line stays as it was.
    EXPECT_EQ(files::readAll(home.filePath(u"config/mimeapps.list"_s)).valueOr({}),
              "[Default Applications]\ntext/html=firefox.desktop\n"
              "x-scheme-handler/com.googleusercontent.apps.123-abc=com.morvesk.varnetholm-signin.desktop;\n");

    // The running app and the start the browser makes with the callback URL, on one app folder; the
    // running one's activation does what the app's does.
    QTemporaryDir appFolder;
    SingleInstance running1(appFolder.path());
    ASSERT_TRUE(running1.acquire({}));
    // Stands in for the app's own activation handler; the result of handOver is ignored.
    QObject::connect(&running1, &SingleInstance::activationRequested, &running1, [](const QStringList& arguments) {
        (void)SignInCallbacks::shared().handOver(arguments);
    });
    const QString callback = sessionScheme + u":/oauth2redirect?code=4/xy"_s;
    std::atomic<int> secondResult = -1;
    std::thread second([&] {
        SingleInstance other(appFolder.path());
        secondResult = other.acquire({callback}) ? 1 : 0;
    });
    // The event loop must run so the primary can take the second start's hand-over; the join comes
    // after, once the outcome is set.
    const bool ended = processEventsUntil([&] { return outcome.has_value(); });
    second.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(*outcome, WebSignInOutcome::callback(callback));
    // Once the callback ends the run, the scheme is no longer waited for.
    EXPECT_FALSE(SignInCallbacks::shared().isWaiting(sessionScheme));
    EXPECT_TRUE(processEventsUntil([] { return sessionDialog() == nullptr; }));
}

TEST_F(BrowserSession, CancelEndsTheSessionAndALateCallbackIsIgnored)
{
    auto running = fakes::detail::storeResultOf(session.run(sessionAddress, sessionScheme, sessionTexts()), outcome);
    QDialog* dialog = sessionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr); // no window shown: the dialog is a window of its own
    QTest::mouseClick(dialog->findChild<QPushButton*>(u"signInCancelButton"_s), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, WebSignInOutcome::cancelled());

    // After the cancel no run waits for the scheme, so the callback is counted as ignored and no
    // window is raised.
    const SignInCallbacks::HandOver late =
        SignInCallbacks::shared().handOver({sessionScheme + u":/oauth2redirect?code=1"_s});
    EXPECT_EQ(late.ignored, 1);
    EXPECT_FALSE(late.raiseWindow);
}

TEST_F(BrowserSession, AnAddressNoBrowserTakesEndsInTheSystemsText)
{
    // An ftp address is not a web address, so the run fails at once: no browser, no dialog, no
    // scheme left waiting.
    const WebSignInOutcome result =
        fakes::waitForTask(session.run(u"ftp://127.0.0.1/auth"_s, sessionScheme, sessionTexts()));
    EXPECT_EQ(result, WebSignInOutcome::failed(sessionTexts().browserUnavailable));
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(sessionDialog(), nullptr);
    EXPECT_FALSE(SignInCallbacks::shared().isWaiting(sessionScheme));

    // A scheme that cannot be registered is refused with the Not registered text, before the
    // browser is opened.
    const WebSignInOutcome refused = fakes::waitForTask(session.run(sessionAddress, u"not a scheme"_s, sessionTexts()));
    EXPECT_EQ(refused.kind, WebSignInOutcome::Kind::failed);
    EXPECT_TRUE(refused.message.startsWith(u"Not registered: "_s));
    EXPECT_TRUE(browser.opened.isEmpty());
}
