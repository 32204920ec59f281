#include "platform/async/EventLoopTurn.h"

#include <QTimer>

namespace async
{
void EventLoopTurn::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = std::make_shared<std::coroutine_handle<>>(handle);
    const std::weak_ptr<std::coroutine_handle<>> awaiting = m_handle;
    // No receiver to name here: a zero-time single shot runs on the calling thread's event loop, and the
    // weak pointer is what guards the resumption.
    QTimer::singleShot(0, [awaiting] {
        if (const std::shared_ptr<std::coroutine_handle<>> handle = awaiting.lock()) {
            handle->resume();
        }
    });
}
} // namespace async
