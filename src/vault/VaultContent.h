#pragma once

#include "model/Language.h"
#include "model/vault/AIProvider.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/SocialNetwork.h"
#include "platform/store/Query.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

#include <optional>

class Credential;
class MesureSociale;

/// What a vault page is narrowed to, fixed for the page's life; an absent filter restricts nothing. A
/// sub-filter only means something under its kind.
struct VaultFiltres
{
    std::optional<CredentialKind> filtre = std::nullopt;
    std::optional<GoogleKeyType> googleFiltre = std::nullopt;
    std::optional<AIProvider> aiFiltre = std::nullopt;
    std::optional<DBEntryType> dbFiltre = std::nullopt;
    std::optional<QString> domaineFiltre = std::nullopt; // a brand: see marqueDe
    std::optional<SocialNetwork> reseauFiltre = std::nullopt;
    bool operator==(const VaultFiltres&) const = default;
};

// What the vault page shows, from its filters and the entries: its header and which entries it lists.
namespace vaultContent
{
/// The page's title in `language`.
QString titre(const VaultFiltres& filtres, Language language);
/// The header's symbol name.
QString titreIcone(const VaultFiltres& filtres);
/// The header's colour, by kind alone.
ThemeColor titreCouleur(const VaultFiltres& filtres);
/// The header's explanation in `language`: the social and database pages have their own.
QString info(const VaultFiltres& filtres, Language language);

/// The entries that the search text finds, in the order given: every entry for the empty text; otherwise
/// those whose label, user name, host text or linked site's name holds the lower-cased text (nothing is
/// trimmed: a space is searched as a space).
QList<Credential*> filtres(const QList<Credential*>& credentials, const QString& search);
/// `trouvees` (the search's result) narrowed by the filters, in the same order.
QList<Credential*> visibles(const QList<Credential*>& trouvees, const VaultFiltres& filtres);
/// The brand of an entry: its linked site's apex domain; without a site, its scope trimmed of spaces and
/// tabs unless that is empty or "*" (letter case kept). Nothing when it has none.
std::optional<QString> marqueDe(const Credential& entry);

/// Every entry, by label in plain text order.
store::Query<Credential> credentialsQuery();
/// Every follower measure, newest first.
store::Query<MesureSociale> mesuresQuery();
} // namespace vaultContent
