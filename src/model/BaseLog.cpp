/*
 * Defines the storage log channel declared in the header, category "base".
 */
#include "model/BaseLog.h"

VRN_LOG(lcBase, "base")
