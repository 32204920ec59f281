#pragma once

#include "platform/store/Schema.h"

/// The schema of the app's store, version "1.0.0": its model types in the order their tables are made.
/// A new model is declared in its own folder and added to this one list.
store::Schema appSchema();
