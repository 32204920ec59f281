#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"

// A model type whose table the schema already holds while its subsystem is not written yet: the table gets
// its name and key now, and its fields are added by the store when the real model takes its place.
template <const char* Name>
class ReservedModel : public store::ModelOf<ReservedModel<Name>>
{
public:
    static const store::Entity& entity()
    {
        static const store::Entity entity = store::Entity::of<ReservedModel>(Name, {});
        return entity;
    }
};

namespace reserved
{
inline constexpr char mesureSocialeName[] = "MesureSociale";

using MesureSociale = ReservedModel<mesureSocialeName>;
} // namespace reserved
