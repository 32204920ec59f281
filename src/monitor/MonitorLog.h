#pragma once

#include "platform/log/Log.h"

// The monitoring engine's log channel ("com.morvesk.varnetholm.monitor").
VRN_DECLARE_LOG(lcMonitor)
