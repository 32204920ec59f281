/*
 * Defines the "workspace" log channel that the header declares.
 */
#include "platform/workspace/WorkspaceLog.h"

VRN_LOG(lcWorkspace, "workspace")
