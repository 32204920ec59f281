/*
 * Runs one browser sign-in. It registers the app for the callback scheme, opens a wait in
 * SignInCallbacks, opens the address, then shows a waiting dialog and suspends on
 * SignInWait::ended. The wait ends on a matching callback, on Cancel or when the dialog is
 * destroyed. SignInWait keeps only the first end, so whichever comes first decides the outcome.
 * Every path that opened a wait withdraws it before returning, and a dialog still alive is
 * detached from the wait and deleted later.
 */
#include "platform/auth/BrowserSignInSession.h"

#include "platform/auth/SignInCallbacks.h"
#include "platform/auth/SignInWaitDialog.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/WebOpener.h"
#include "platform/workspace/WorkspaceLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <memory>

void SignInWait::end(const WebSignInOutcome& outcome)
{
    // Later ends are dropped and emit nothing: a destroyed signal after a callback, or a callback
    // after Cancel, leaves the first outcome in place.
    if (m_over) {
        return;
    }
    m_over = true;
    m_outcome = outcome;
    Q_EMIT ended();
}

QString BrowserSignInSession::desktopFileName()
{
    return QStringLiteral("com.morvesk.varnetholm-signin.desktop");
}

QCoro::Task<WebSignInOutcome> BrowserSignInSession::run(QString address, QString callbackScheme, WebSignInTexts texts)
{
    // Registered before the browser opens: the answer may come back at once when the user is signed in.
    const Result<void> registered =
        workspace::registerSchemeHandler(callbackScheme, desktopFileName(), QCoreApplication::applicationName());
    if (!registered) {
        qCWarning(lcWorkspace).noquote()
            << QStringLiteral("Sign-in callback not registered: %1").arg(registered.errorMessage());
        co_return WebSignInOutcome::failed(texts.notRegistered.arg(registered.errorMessage()));
    }

    SignInCallbacks& callbacks = SignInCallbacks::shared();
    const auto wait = std::make_unique<SignInWait>(); // lives in this frame: the wait never loses its object
    const quint64 waitId = callbacks.wait(callbackScheme);
    QObject::connect(&callbacks,
                     &SignInCallbacks::received,
                     wait.get(),
                     [w = wait.get(), waitId](quint64 id, const QString& url) {
                         // Several runs may wait on the shared callbacks at once, so each lambda
                         // answers only its own wait id. The wait object is the connection's
                         // context, so the connection goes when the frame ends.
                         if (id == waitId) {
                             w->end(WebSignInOutcome::callback(url));
                         }
                     });

    if (!workspace::openWebAddress(address)) {
        callbacks.stopWaiting(waitId);
        co_return WebSignInOutcome::failed(texts.browserUnavailable);
    }

    QPointer<SignInWaitDialog> dialog;
    // If a callback already ended the wait, no dialog is shown.
    if (!wait->isOver()) {
        dialog = new SignInWaitDialog(texts.title, texts.waiting, texts.cancel, m_presentation.presentationAnchor());
        QObject::connect(dialog, &QDialog::rejected, wait.get(), [w = wait.get()] {
            w->end(WebSignInOutcome::cancelled());
        });
        // The window it belongs to may close meanwhile, taking the dialog along: the sign-in is then given up.
        QObject::connect(dialog, &QObject::destroyed, wait.get(), [w = wait.get()] {
            w->end(WebSignInOutcome::cancelled());
        });
        dialog->open();
        // open() returns at once for a window-modal dialog, and ended may already have fired.
        // Awaiting a signal that was already emitted would never resume.
        if (!wait->isOver()) {
            co_await qCoro(wait.get(), &SignInWait::ended);
        }
    }

    callbacks.stopWaiting(waitId);
    if (dialog) {
        // Cut first, so hiding the dialog and deleting it later no longer reach the wait.
        QObject::disconnect(dialog, nullptr, wait.get(), nullptr);
        dialog->hide();
        dialog->deleteLater();
    }
    co_return wait->outcome();
}
