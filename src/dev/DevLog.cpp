/*
 * Defines the lcDev log channel declared in the header, category "dev".
 */
#include "dev/DevLog.h"

VRN_LOG(lcDev, "dev")
