/*
 * Defines lcStore, the store's log declared in the header, named "store".
 */
#include "platform/store/StoreLog.h"

VRN_LOG(lcStore, "store")
