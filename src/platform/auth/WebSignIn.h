#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// How a web sign-in ended.
struct WebSignInOutcome
{
    enum class Kind {
        callback,  // the browser came back on the callback scheme: `callbackUrl` is what it sent
        cancelled, // the user gave up (the waiting dialog's Cancel, or the dialog closed)
        failed,    // the sign-in could not run: `message` says why, in the UI language
        empty,     // it ended with neither a URL nor an error
    };

    Kind kind = Kind::empty;
    QString callbackUrl;
    QString message;

    static WebSignInOutcome callback(QString url)
    {
        return {Kind::callback, std::move(url), QString()};
    }
    static WebSignInOutcome cancelled()
    {
        return {Kind::cancelled, QString(), QString()};
    }
    static WebSignInOutcome failed(QString message)
    {
        return {Kind::failed, QString(), std::move(message)};
    }

    bool operator==(const WebSignInOutcome&) const = default;
};

// What the session shows and may report, in the UI language (the platform layer knows no language).
struct WebSignInTexts
{
    QString title;              // the waiting dialog's title
    QString waiting;            // says that the browser is open and the app waits for it
    QString cancel;             // the Cancel button
    QString browserUnavailable; // no browser could be opened
    QString notRegistered;      // the app could not register for the callback; "%1" is the cause
};

// The web authentication session of a sign-in: opens an address in the user's browser and waits for the
// first URL of the callback scheme to reach the app. The app's is BrowserSignInSession; tests hand a fake.
//
// Contract: main thread; one run per call, nothing kept between runs.
class WebSignInSession
{
    Q_DISABLE_COPY_MOVE(WebSignInSession)

public:
    WebSignInSession() = default;
    virtual ~WebSignInSession() = default;

    /// Opens `address` (a web address, sent as written) and waits, as long as the user takes, for a URL of
    /// `callbackScheme`.
    virtual QCoro::Task<WebSignInOutcome> run(QString address, QString callbackScheme, WebSignInTexts texts) = 0;
};
