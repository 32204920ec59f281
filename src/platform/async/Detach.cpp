#include "platform/async/Detach.h"

#include "platform/async/AsyncLog.h"

namespace
{
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        async::logException(std::current_exception(), "A detached task failed");
    }
}
} // namespace

namespace async
{
void detach(QCoro::Task<> task)
{
    // Dropping a QCoro task does not stop its coroutine: it runs on and frees its frame when it ends.
    QCoro::Task<> running = guarded(std::move(task));
    Q_UNUSED(running)
}
} // namespace async
