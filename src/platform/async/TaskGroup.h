#pragma once

#include "platform/async/AsyncLog.h"
#include "platform/async/Detach.h"

#include <QTimer>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Runs coroutine bodies with at most a fixed number in flight and hands their results back as they finish.
///
/// - A body is a callable that starts a coroutine and returns its task; the group calls it only when a slot
///   is free, so a body added beyond the limit waits, in the order added, and starts the moment another
///   ends. Bodies may be added at any time: before the first next(), from the consumer loop, from a body.
/// - One consumer takes results with `co_await group.next()`, in the order the bodies finished; it gets
///   nothing (std::nullopt) once no body is running or waiting and every result was taken. An exception
///   escaping a body is rethrown by the next() that reaches its place in that order.
/// - The consumer is resumed directly by the body that finished, so on a VirtualClock a whole run of
///   bodies and results happens inside one advance.
/// - One thread: the group, its bodies and its consumer run on the thread that owns the group.
/// - Lifetime: the running bodies keep the group's state alive, not the group. Destroying the group drops
///   the bodies not yet started and the results not yet taken; the bodies already running run to their
///   end, unobserved; a consumer waiting in next() gets nothing on the next turn of the event loop, never inside the
///   destructor, and must not touch the group again (guard it as after any co_await). A consumer whose frame
///   is destroyed while it waits is forgotten.
template <typename T>
class TaskGroup
{
    Q_DISABLE_COPY_MOVE(TaskGroup)

public:
    /// What next() hands back: T, or std::monostate for a group of void bodies.
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Body = std::function<QCoro::Task<T>()>;
    class Next;

    /// `limit`: how many bodies may run at once; less than 1 counts as 1.
    explicit TaskGroup(int limit)
        : m_state(std::make_shared<State>(qMax(limit, 1)))
    { }

    ~TaskGroup()
    {
        m_state->close();
    }

    /// Adds a body; it starts now if a slot is free, else when one frees.
    void add(Body body)
    {
        m_state->pending.push_back(std::move(body));
        m_state->pump();
    }

    /// The next result in completion order, or nothing when all is done: `co_await group.next()`.
    Next next()
    {
        return Next(m_state);
    }

    /// Waits until every body has ended; gives the results not taken yet, in completion order.
    QCoro::Task<std::vector<Value>> waitAll()
    {
        return drain(m_state);
    }

    int limit() const
    {
        return m_state->limit;
    }
    /// Bodies running now.
    int running() const
    {
        return m_state->running;
    }
    /// Bodies added and not started yet.
    int waiting() const
    {
        return static_cast<int>(m_state->pending.size());
    }
    /// No body running or waiting and no result left to take.
    bool isEmpty() const
    {
        return m_state->allDone();
    }

private:
    using Outcome = std::variant<Value, std::exception_ptr>;

    struct State : std::enable_shared_from_this<State>
    {
        explicit State(int limit)
            : limit(limit)
        { }

        bool allDone() const
        {
            return running == 0 && pending.empty() && finished.empty();
        }
        bool hasAnswer() const
        {
            return closed || !finished.empty() || (running == 0 && pending.empty());
        }

        // Starts waiting bodies while slots are free, then wakes the consumer if it has something to take.
        void pump()
        {
            const std::shared_ptr<State> keep = this->shared_from_this(); // the consumer may drop the group
            if (pumping) {
                return; // a body ended while the loop below started it: that loop goes on
            }
            pumping = true;
            while (!closed && running < limit && !pending.empty()) {
                Body body = std::move(pending.front());
                pending.pop_front();
                ++running;
                async::detach(run(keep, std::move(body)));
            }
            pumping = false;
            wake();
        }

        void finish(Outcome outcome)
        {
            --running;
            if (closed) {
                if (outcome.index() == 1) {
                    async::logException(std::get<1>(outcome), "A body of a task group that is gone failed");
                }
                return;
            }
            finished.push_back(std::move(outcome));
            pump();
        }

        void wake()
        {
            if (!waiter || !hasAnswer()) {
                return;
            }
            const std::coroutine_handle<> handle = waiter->m_handle;
            waiter = nullptr;
            handle.resume();
        }

        void close()
        {
            closed = true;
            pending.clear();
            for (const Outcome& outcome : finished) {
                if (outcome.index() == 1) {
                    async::logException(std::get<1>(outcome), "A body of a task group that is gone failed");
                }
            }
            finished.clear();
            if (waiter) {
                // Not from inside the destructor: the consumer's owner may be the one being destroyed. No receiver
                // to name: the lambda holds the state it needs, and the waiter unregisters if its frame dies.
                QTimer::singleShot(0, [state = this->shared_from_this()] { state->wake(); });
            }
        }

        const int limit;
        int running = 0;
        bool pumping = false;
        bool closed = false;
        std::deque<Body> pending;
        std::deque<Outcome> finished;
        Next* waiter = nullptr;
    };

    static QCoro::Task<> run(std::shared_ptr<State> state, Body body)
    {
        std::optional<Outcome> outcome;
        try {
            QCoro::Task<T> task = body();
            if constexpr (std::is_void_v<T>) {
                co_await task;
                outcome.emplace(std::in_place_index<0>);
            } else {
                T value = co_await task;
                outcome.emplace(std::in_place_index<0>, std::move(value));
            }
        } catch (...) {
            outcome.emplace(std::in_place_index<1>, std::current_exception());
        }
        state->finish(std::move(*outcome));
    }

    static QCoro::Task<std::vector<Value>> drain(std::shared_ptr<State> state)
    {
        std::vector<Value> values;
        while (true) {
            std::optional<Value> value = co_await Next(state);
            if (!value) {
                break;
            }
            values.push_back(std::move(*value));
        }
        co_return values;
    }

    std::shared_ptr<State> m_state;
};

// The awaiter of TaskGroup::next(); it lives in the consumer's frame.
template <typename T>
class [[nodiscard]] TaskGroup<T>::Next
{
public:
    explicit Next(std::shared_ptr<State> state)
        : m_state(std::move(state))
    { }
    /// Only before it is awaited: GCC moves an awaited temporary into the coroutine frame.
    Next(Next&& other) noexcept
        : m_state(other.m_state)
    {
        Q_ASSERT_X(m_state->waiter != &other, "TaskGroup::Next", "moved while waiting");
    }
    Next(const Next&) = delete;
    Next& operator=(const Next&) = delete;
    Next& operator=(Next&&) = delete;

    ~Next()
    {
        if (m_state->waiter == this) {
            m_state->waiter = nullptr; // the consumer's frame is destroyed while it waits
        }
    }

    bool await_ready() const noexcept
    {
        return m_state->hasAnswer();
    }

    void await_suspend(std::coroutine_handle<> handle)
    {
        Q_ASSERT_X(!m_state->waiter, "TaskGroup::next", "one consumer at a time");
        m_handle = handle;
        m_state->waiter = this;
    }

    std::optional<Value> await_resume()
    {
        if (m_state->closed || m_state->finished.empty()) {
            return std::nullopt;
        }
        Outcome outcome = std::move(m_state->finished.front());
        m_state->finished.pop_front();
        if (outcome.index() == 1) {
            std::rethrow_exception(std::get<1>(outcome));
        }
        return std::optional<Value>(std::move(std::get<0>(outcome)));
    }

private:
    friend struct State;

    std::shared_ptr<State> m_state;
    std::coroutine_handle<> m_handle;
};
