/*
 * Defines the network layer's logging category that NetLog.h declares.
 */
#include "platform/net/NetLog.h"

VRN_LOG(lcNet, "net")
