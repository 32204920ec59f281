#pragma once

#include "model/Language.h"
#include "model/vault/AIProvider.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/SocialNetwork.h"

#include <QList>
#include <QString>

#include <optional>

class Site;

// What the kind sections of the credential editor show, computed from its state without any widget: the
// options of the pickers, the links with their addresses, and the rows of the identifiers section.
namespace editeurContenu
{
/// One option of the brand picker: the text shown and the value written into `marque`.
struct OptionMarque
{
    QString texte;
    QString valeur;

    bool operator==(const OptionMarque&) const = default;
};

/// The no-brand option (value "") and then each distinct apex domain of `sites`, sorted.
QList<OptionMarque> optionsMarque(const QList<Site*>& sites, Language language);

/// One option of the linked-site picker: the text shown and the site it links (none for the first).
struct OptionSite
{
    QString texte;
    Site* site = nullptr;

    bool operator==(const OptionSite&) const = default;
};

/// The none option and then every site of `sites` in its order, as "name — host".
QList<OptionSite> optionsSite(const QList<Site*>& sites, Language language);

/// A link of the editor: its label, its symbol and the address it opens.
struct Lien
{
    QString texte;
    QString symbole;
    QString adresse;

    bool operator==(const Lien&) const = default;
};

/// The address typed in a field (profile, sign-in page, mock-up), trimmed of spaces and tabs, when the browser
/// would open it: http or https with a host. An address from an import or a restored backup may name any
/// scheme, and a "file:" address or a custom one could start a program: such an address gets no link.
std::optional<QString> adresseOuvrable(const QString& saisie);

/// The link to the provider's API-key page; none for `other`.
std::optional<Lien> lienClesIA(AIProvider fournisseur, Language language);
/// The links of a social account: its profile and its sign-in page, under the rule of adresseOuvrable().
std::optional<Lien> lienProfil(const QString& hostText, Language language);
std::optional<Lien> lienConnexion(const QString& loginURL, Language language);
/// The link to the network's settings page; none for Mastodon and `autre`.
std::optional<Lien> lienReglages(SocialNetwork reseau, Language language);
/// The Google console page of the key type, opened on the project when one is given and the page takes it.
std::optional<Lien> lienConsoleGoogle(GoogleKeyType type, const QString& projet, Language language);
/// The mock-up link, under the rule of adresseOuvrable().
std::optional<Lien> lienMaquette(const QString& hostText, Language language);

/// Whether the Google key section shows the project field and its footer: oauth, apiKey, serviceAccount and
/// other, the pages of the Cloud console.
bool projetGoogleMontre(GoogleKeyType type);

/// The rows the identifiers section may hold, in their order.
enum class ChampIdentifiant {
    partenaire,
    identifiant,
    nomBase,
    clePublique,
    clePrivee,
    motDePasse,
    codeSuivi,
    adresse,
    lienMaquette,
    port,
};

/// One row of the identifiers section: which field, and its title in the UI language.
struct RangeeIdentifiant
{
    ChampIdentifiant champ;
    QString titre;

    bool operator==(const RangeeIdentifiant&) const = default;
};

/// The title of a field of the identifiers section for an entry of `kind` (the address and the secret are
/// named by kind).
QString titreIdentifiant(ChampIdentifiant champ, CredentialKind kind, Language language);

/// The rows shown for an entry of `kind`. `motDePasseStocke`: an existing entry whose password item holds
/// something; a database of type `base` without one shows no user name and no password. `hostText` decides
/// the mock-up link.
QList<RangeeIdentifiant> rangeesIdentifiants(CredentialKind kind,
                                             DBEntryType type,
                                             bool motDePasseStocke,
                                             const QString& hostText,
                                             Language language);

/// The notice of the last copy, "<field> — copié"; "" while nothing was copied.
QString noticeCopie(const QString& copie, Language language);

/// The name of the redirect-address section, also the name a copy of one of its lines notes.
QString titreRedirections(Language language);
} // namespace editeurContenu
