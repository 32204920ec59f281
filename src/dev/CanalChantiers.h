#pragma once

namespace store
{
class ModelContext;
}

// The restore of the starter development list on request: the marker file "restaurer-chantiers" dropped in
// the app folder asks for it at the next launch.
namespace CanalChantiers
{
/// With the marker present: seeds the starter list if the checklist holds no site (DevSeed), writes the
/// one-line French report "restaurer-chantiers-rapport.txt" and removes the marker, except when the store
/// refused the seeding's save: the report then says so and the marker stays for the next launch. Without the
/// marker, nothing. Main context, main thread; never fails towards its caller.
void restaurerSiDemande(store::ModelContext& context);
} // namespace CanalChantiers
