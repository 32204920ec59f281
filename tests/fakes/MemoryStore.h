#pragma once

#include "platform/store/Store.h"

#include <memory>

// A store of the app's schema in memory, and a switch that makes it refuse every write (a save that the
// store refuses, as a full disk would).
namespace fakes
{
std::unique_ptr<store::Store> openMemoryStore();
void refuseWrites(store::Store& store, bool refuse);
} // namespace fakes
