#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// A coroutine whose frame belongs to the object its call returns: destroying that object destroys the frame
// even while it is suspended. QCoro tasks never do that (their frame lives until the coroutine ends), so
// tests use this to check that an awaitable forgets a frame destroyed while it waits.
class OwnedCoroutine
{
public:
    struct promise_type
    {
        OwnedCoroutine get_return_object()
        {
            return OwnedCoroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept
        {
            return {};
        }
        std::suspend_always final_suspend() noexcept
        {
            return {}; // the owner frees the frame, finished or not
        }
        void return_void() { }
        void unhandled_exception()
        {
            std::terminate();
        }
    };

    OwnedCoroutine(OwnedCoroutine&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    { }
    OwnedCoroutine& operator=(OwnedCoroutine&&) = delete;
    ~OwnedCoroutine()
    {
        if (m_handle) {
            m_handle.destroy();
        }
    }

    bool done() const
    {
        return m_handle.done();
    }

private:
    explicit OwnedCoroutine(std::coroutine_handle<promise_type> handle)
        : m_handle(handle)
    { }

    std::coroutine_handle<promise_type> m_handle;
};
