#pragma once

#include "platform/log/Log.h"

// The desktop-services log channel ("com.morvesk.varnetholm.workspace").
VRN_DECLARE_LOG(lcWorkspace)
