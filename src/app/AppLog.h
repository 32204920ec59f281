#pragma once

#include "platform/log/Log.h"

// The app shell's log channel ("com.morvesk.varnetholm.app"): start-up, scenes and launch tasks.
VRN_DECLARE_LOG(lcApp)
