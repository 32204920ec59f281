#pragma once

#include "platform/log/Log.h"

#include <exception>

VRN_DECLARE_LOG(lcAsync)

namespace async
{
/// Logs, in the "async" category, an exception that nobody awaits any more, with what it says when it is a
/// std::exception. `context` says whose it was ("A detached task failed").
void logException(const std::exception_ptr& error, const char* context);
} // namespace async
