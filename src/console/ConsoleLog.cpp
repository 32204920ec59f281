/*
 * Defines the lcConsole log channel declared in the header, named "console".
 */
#include "console/ConsoleLog.h"

VRN_LOG(lcConsole, "console")
