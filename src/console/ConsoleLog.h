#pragma once

#include "platform/log/Log.h"

// The server console's log channel ("com.morvesk.varnetholm.console"). Never the endpoint's token.
VRN_DECLARE_LOG(lcConsole)
