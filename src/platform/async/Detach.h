#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

namespace async
{
/// The one way to start work and not wait for it. `task` has already started (a QCoro task runs from its
/// call up to its first suspension); detach lets it run to its end with nobody awaiting it, its frame freed
/// when it ends. An exception escaping it is caught and logged in the "async" category: it never reaches
/// the event loop. A coroutine started by a widget still guards its own continuations (QPointer).
void detach(QCoro::Task<> task);

namespace detail
{
template <typename T>
QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await task;
}
} // namespace detail

/// As above, for a task whose result nobody wants.
template <typename T>
void detach(QCoro::Task<T> task)
{
    detach(detail::discardResult(std::move(task)));
}
} // namespace async
