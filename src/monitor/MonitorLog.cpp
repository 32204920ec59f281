/*
 * Defines the monitor's lcMonitor log channel, registered under the name "monitor".
 */
#include "monitor/MonitorLog.h"

VRN_LOG(lcMonitor, "monitor")
