#pragma once

#include <coroutine>
#include <memory>

namespace async
{
// An awaitable that lets the event loop run once: the awaiting coroutine resumes from the event loop of its
// thread, after the events already posted. Safe if the awaiting frame is destroyed meanwhile.
class [[nodiscard]] EventLoopTurn
{
public:
    EventLoopTurn() = default;

    bool await_ready() const noexcept
    {
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept { }

private:
    // Shared with the posted resumption, which does nothing once this awaiter (and its frame) is gone.
    std::shared_ptr<std::coroutine_handle<>> m_handle;
};

/// `co_await async::yieldToEventLoop();` resumes on the next turn of the event loop.
inline EventLoopTurn yieldToEventLoop()
{
    return {};
}
} // namespace async
