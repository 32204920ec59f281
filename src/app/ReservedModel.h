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
inline constexpr char devSiteName[] = "DevSite";
inline constexpr char devDomaineName[] = "DevDomaine";
inline constexpr char domaineGereName[] = "DomaineGere";
inline constexpr char fournisseurName[] = "Fournisseur";

using MesureSociale = ReservedModel<mesureSocialeName>;
using DevSite = ReservedModel<devSiteName>;
using DevDomaine = ReservedModel<devDomaineName>;
using DomaineGere = ReservedModel<domaineGereName>;
using Fournisseur = ReservedModel<fournisseurName>;
} // namespace reserved
