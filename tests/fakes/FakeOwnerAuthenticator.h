#pragma once

#include "platform/auth/OwnerAuthenticator.h"

#include <QStringList>

#include <deque>

// Owner authentication without a prompt: answers queued by the test (granted when none is left), and the
// reasons of the prompts that would have been shown.
class FakeOwnerAuthenticator final : public OwnerAuthenticator
{
public:
    bool available = true;
    std::deque<Answer> answers;
    QStringList prompts;

    bool canEvaluate() override
    {
        return available;
    }

    QCoro::Task<Answer> evaluate(QString reason) override
    {
        prompts.append(reason);
        Answer answer = Answer::granted;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};
