#pragma once

#include "platform/async/Clock.h"
#include "platform/auth/OwnerAuthenticator.h"

#include <chrono>

// Owner authentication that grants one second after it was asked, on the test's clock: a prompt still pending
// while the test closes the screen that asked.
class DelayedOwnerAuthenticator final : public OwnerAuthenticator
{
public:
    explicit DelayedOwnerAuthenticator(Clock& clock)
        : m_clock(clock)
    { }

    int prompts = 0;

    bool canEvaluate() override
    {
        return true;
    }
    QCoro::Task<Answer> evaluate(QString) override
    {
        ++prompts;
        co_await m_clock.sleepFor(std::chrono::seconds(1));
        co_return Answer::granted;
    }

private:
    Clock& m_clock;
};
