#include "app/startup/AppMain.h"

#include "app/AppLog.h"
#include "app/startup/VarnetholmApp.h"
#include "app/window/MainWindow.h"
#include "console/Console.h"
#include "model/Keychain.h"
#include "model/Language.h"
#include "platform/async/Detach.h"
#include "platform/auth/SignInCallbacks.h"
#include "platform/files/Files.h"
#include "platform/net/Endpoints.h"
#include "platform/process/SingleInstance.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/ui/LazyIcon.h"
#include "platform/ui/LoadAhead.h"

#include <QApplication>

#include <malloc.h>

void nommerApplication()
{
    Q_INIT_RESOURCE(resources); // the resources live in the static core library
    // The store's open makes its objects on several threads at once: each thread's heap then grows by a few
    // megabytes at a time, not by the page, which spares a system call at nearly every growth.
    mallopt(M_TOP_PAD, 4 << 20);
    // What the window's first frame needs from the desktop is read aside meanwhile.
    loadAhead::start();
    // The dashboard's first frame writes dates: ICU's calendars and zones are read here meanwhile. Each
    // thread keeps formatters of its own, but the data they are made from is shared.
    loadAhead::alongside([] {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Language language : language::allCases) {
            (void)vrnDateSeule(now, language);
        }
    });
    QApplication::setApplicationName(QStringLiteral("Varnetholm"));
    QApplication::setApplicationVersion(QStringLiteral(VARNETHOLM_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("morvesk.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.morvesk.varnetholm"));
    QApplication::setWindowIcon(lazyIcon::fromFile(QStringLiteral(":/icons/varnetholm.svg")));
}

void brancherPlateforme()
{
    static SecretServiceKeychain keychain;
    if (auto available = keychain.available(); !available) {
        qCWarning(lcApp).noquote() << QStringLiteral("No keychain: %1").arg(available.errorMessage());
    }
    Keychain::setBackend(&keychain); // calls report their own failures when the service is missing
    endpoints::unknownOverrides();   // logs each misspelt override
    // The sidebar asks whether the console is configured at each rebuild: the token is read once, off the
    // main thread, and followed afterwards.
    async::detach(Console::shared().lireJeton());
}

int appMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    // One style on every desktop: the palette of the chosen appearance draws the same everywhere.
    QApplication::setStyle(QStringLiteral("Fusion"));
    nommerApplication();

    SingleInstance instance(files::appFolder());
    if (!instance.acquire(QApplication::arguments().mid(1))) {
        return 0; // the running instance comes to the front instead
    }
    brancherPlateforme();

    VarnetholmApp app(appServices(), VarnetholmApp::defaultEnvironment());
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, [&app](const QStringList& arguments) {
        // A sign-in's callback URL goes to the sign-in waiting for it; one that nobody waits for changes
        // nothing. Any other start brings the app forward.
        if (!SignInCallbacks::shared().handOver(arguments).raiseWindow) {
            return;
        }
        const QList<MainWindow*> windows = app.mainWindows();
        if (windows.isEmpty()) {
            app.openMainWindow();
        } else {
            windows.constLast()->bringToFront();
        }
    });
    app.start();
    return application.exec();
}
