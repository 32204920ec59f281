#pragma once

#include "platform/auth/WebSignIn.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// A web sign-in that opens nothing: it records each run and ends it at once with the outcome set by the
// test. The record is shared, so the test keeps reading it once the session belongs to the code under test.
class FakeWebSignInSession final : public WebSignInSession
{
public:
    struct Run
    {
        QString address;
        QString callbackScheme;
        WebSignInTexts texts;
    };
    struct Script
    {
        WebSignInOutcome outcome = WebSignInOutcome::cancelled();
        QList<Run> runs;
    };

    explicit FakeWebSignInSession(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    { }

    QCoro::Task<WebSignInOutcome> run(QString address, QString callbackScheme, WebSignInTexts texts) override
    {
        m_script->runs.append(Run{std::move(address), std::move(callbackScheme), std::move(texts)});
        WebSignInOutcome outcome = m_script->outcome; // a copy: QCoro moves from what co_return names
        co_return outcome;
    }

private:
    std::shared_ptr<Script> m_script;
};
