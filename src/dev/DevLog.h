#pragma once

#include "platform/log/Log.h"

// The development-site tracking's log channel ("com.morvesk.varnetholm.dev").
VRN_DECLARE_LOG(lcDev)
