#pragma once

#include "platform/log/Log.h"

// The logging category of the network layer: "com.morvesk.varnetholm.net".
VRN_DECLARE_LOG(lcNet)
