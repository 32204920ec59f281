/*
 * Defines the lcVault log channel that VaultLog.h declares, category "vault".
 */
#include "vault/VaultLog.h"

VRN_LOG(lcVault, "vault")
