#pragma once

#include "platform/log/Log.h"

// The vault core's log channel ("com.morvesk.varnetholm.vault"). Account names and paths only, never a secret.
VRN_DECLARE_LOG(lcVault)
