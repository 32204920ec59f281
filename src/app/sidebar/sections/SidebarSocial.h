#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"
#include "model/vault/CredentialKind.h"

#include <QList>
#include <QString>

// The social networks by brand, at the end of the console section, and the row label of a kind of vault entry. A brand
// is the domain a social account belongs to; every site domain is one.
namespace sidebarsections
{
/// The brand of a social entry as the vault page reads it (vaultContent::marqueDe), the empty text for none.
QString marque(const Credential& entry);

/// The "Social networks" group (opened by socialOuvert, shared with the vault's social sub-group): one row per site
/// domain, a group of its networks when the domain has accounts.
QList<SidebarNode> reseauxParMarque(const SidebarSource& source);

/// The row of a kind of vault entry: its name, symbol and colour, selecting the vault filtered to it.
SidebarRow etiquette(CredentialKind kind, Language language);
} // namespace sidebarsections
