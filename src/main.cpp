#include "app/MainWindow.h"
#include "platform/files/Files.h"
#include "platform/process/SingleInstance.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources); // the resources live in the static core library
    QApplication::setApplicationName(QStringLiteral("Varnetholm"));
    QApplication::setApplicationVersion(QStringLiteral(VARNETHOLM_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("morvesk.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.morvesk.varnetholm"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varnetholm.svg")));

    SingleInstance instance(files::appFolder());
    if (!instance.acquire(QApplication::arguments().mid(1))) {
        return 0; // the running instance comes to the front instead
    }

    MainWindow window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    window.show();
    return app.exec();
}
