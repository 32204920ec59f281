#pragma once

#include <QLoggingCategory>

// Every log line carries the app's subsystem and a category, as "com.morvesk.varnetholm.<category>".
// Declare a category once per folder in a header:   VRN_DECLARE_LOG(lcBase)
// and define it once in a source file:                VRN_LOG(lcBase, "base")
// Log lines may carry ids and paths, never a secret.
#define VRN_LOG_SUBSYSTEM "com.morvesk.varnetholm"
#define VRN_DECLARE_LOG(name) Q_DECLARE_LOGGING_CATEGORY(name)
#define VRN_LOG(name, category) Q_LOGGING_CATEGORY(name, VRN_LOG_SUBSYSTEM "." category)

namespace vrnlog
{
/// The category part of a full category name ("com.morvesk.varnetholm.base" -> "base"); empty for a
/// category that is not the app's.
QString categoryOf(const char* fullName);
} // namespace vrnlog
