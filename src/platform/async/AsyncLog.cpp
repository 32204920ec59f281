/*
 * Turns a stored exception into one warning in the async category by rethrowing and catching it: a
 * std::exception logs its what() text after the context, anything else a fixed sentence.
 */
#include "platform/async/AsyncLog.h"

#include <stdexcept>

VRN_LOG(lcAsync, "async")

namespace async
{
void logException(const std::exception_ptr& error, const char* context)
{
    // A null pointer logs nothing.
    if (!error) {
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        qCWarning(lcAsync).noquote() << QLatin1String(context) + QLatin1String(": ")
                                            + QString::fromLocal8Bit(exception.what());
    } catch (...) {
        qCWarning(lcAsync).noquote() << QLatin1String(context)
                                            + QLatin1String(": an exception that is not a std::exception");
    }
}
} // namespace async
