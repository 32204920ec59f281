#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace fakes
{
namespace detail
{
template <typename T>
QCoro::Task<> storeResultOf(QCoro::Task<T> task, std::optional<T>& result)
{
    result.emplace(co_await task);
}
} // namespace detail

/// Runs the event loop until `task` ends and returns its result; unlike QCoro::waitFor, the result type
/// needs no default constructor (the app's value-or-error types have none).
template <typename T>
T waitForTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor(detail::storeResultOf(std::move(task), result));
    return std::move(*result);
}
} // namespace fakes
