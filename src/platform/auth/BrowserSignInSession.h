#pragma once

#include "platform/auth/PresentationProvider.h"
#include "platform/auth/WebSignIn.h"

#include <QObject>

// The app's web sign-in: the user's own browser, with the app registered as the handler of the callback
// scheme. A run registers the running program for the scheme (a desktop entry of the user's own, made the
// default in mimeapps.list), opens the address in the browser, and shows a window-modal dialog on the
// presentation anchor until the first URL of the scheme reaches the app (SignInCallbacks) or the user cancels.
class BrowserSignInSession : public WebSignInSession
{
public:
    /// The desktop entry that hands callback URLs to the app, in the user's applications folder.
    static QString desktopFileName();

    QCoro::Task<WebSignInOutcome> run(QString address, QString callbackScheme, WebSignInTexts texts) override;

private:
    PresentationProvider m_presentation;
};

// The end of one run's wait, whichever way it came (callback, Cancel, the dialog gone).
class SignInWait : public QObject
{
    Q_OBJECT

public:
    /// Ends the wait with `outcome`; later ends are ignored.
    void end(const WebSignInOutcome& outcome);
    bool isOver() const
    {
        return m_over;
    }
    const WebSignInOutcome& outcome() const
    {
        return m_outcome;
    }

Q_SIGNALS:
    void ended();

private:
    WebSignInOutcome m_outcome;
    bool m_over = false;
};
