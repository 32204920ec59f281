// The main of every test program: a fresh app folder and settings folder per process (CTest starts one
// process per test case), an offscreen QApplication, then GoogleTest.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray folder = home.filePath(QString::fromLatin1(variable)).toLocal8Bit();
        qputenv(variable, folder);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("VARNETHOLM_TEST_HOST", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnetholm"));
    const int status = RUN_ALL_TESTS();
    // Objects released with deleteLater() inside a nested loop (QCoro::waitFor) wait for the next turn of
    // the event loop; give them one, so they are freed before the leak check runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
