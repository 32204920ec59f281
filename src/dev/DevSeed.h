#pragma once

#include "dev/EtatChantier.h"

#include <QStringView>

#include <array>

namespace store
{
class ModelContext;
}

// The built-in starter list of the development checklist, put into the store on request only (see
// CanalChantiers).
namespace DevSeed
{
/// One row of the starter list: a site of a domain with its overall state.
struct Ligne
{
    QStringView domaine;
    QStringView nom;
    QStringView url; // complete, with its https scheme
    EtatChantier etat;
};

/// 3 domains of 11, 7 and 1 sites, the rows of a domain one after another, in the order of the domains.
extern const std::array<Ligne, 19> sites;

/// When the store holds no development site: inserts the three domains (orders 0, 1, 2, whatever domains
/// exist already) and the sites (ordered from 0 within their domain, in table order), then saves. False when
/// the store refused that save (the records stay in the context); true otherwise, also when nothing was
/// inserted.
[[nodiscard]] bool amorcerQuandMeme(store::ModelContext& context);
} // namespace DevSeed
