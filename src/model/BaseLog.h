#pragma once

#include "platform/log/Log.h"

// The storage log channel ("com.morvesk.varnetholm.base"): refused saves, a store that cannot be opened,
// the swap of a staged database.
VRN_DECLARE_LOG(lcBase)
