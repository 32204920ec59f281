/*
 * Defines the lcApp log channel that the header declares, named "app".
 */
#include "app/AppLog.h"

VRN_LOG(lcApp, "app")
