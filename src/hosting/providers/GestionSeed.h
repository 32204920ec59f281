#pragma once

namespace store
{
class ModelContext;
}

// The launch back-fill of provider accounts.
namespace GestionSeed
{
/// Gives each provider that has no pictogram yet (an empty symboleRaw; spaces count as set) and whose name is
/// in the catalogue the catalogue's pictogram, colour and two flags (lowering a flag the user raised), leaves
/// the others alone, then saves through the one save path (which writes only when something changed).
/// Run first among the start-up steps, on the main context.
void amorcerSiBesoin(store::ModelContext& context);
} // namespace GestionSeed
