#pragma once

#include "platform/log/Log.h"

// The object store's own log lines (failed reads of on-demand models); saves report to their caller.
VRN_DECLARE_LOG(lcStore)
