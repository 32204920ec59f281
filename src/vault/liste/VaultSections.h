#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultContent.h"
#include "vault/liste/CredentialRowContent.h"
#include "vault/liste/IndexCoffre.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Credential;
class MesureSociale;

/// One row of the vault list, for every kind but the social accounts: the entry's picture and the texts that
/// hang on it (a database's accounts, the databases an account opens, an OAuth client's redirect addresses),
/// shown under the row while it is unfolded.
struct LigneCoffreContent
{
    Credential* credential = nullptr; // not owned; the context keeps it allocated
    CredentialRowContent row;
    QStringList details; // none: no chevron, and choosing the row opens its entry
    bool deplie = false; // the entry's uid is in the page's set of unfolded rows
    QString aideOuvrir;  // the open button's tooltip
    QString aideCopier;  // a detail line's copy button's tooltip

    /// Whether the detail lines show: unfolded, with something to show.
    bool detailsVisibles() const
    {
        return deplie && !details.isEmpty();
    }
};

/// A section of the list: its header and its rows, in order.
struct VaultSection
{
    QString titre;
    QList<LigneCoffreContent> lignes;
};

/// The line under a social account: its newest follower measure, or that it was never checked.
struct EtatDuCompteContent
{
    bool mesure = false; // false: the "never checked" text alone
    QString symbole;     // the state's symbol; empty without a measure
    ThemeColor couleur = Theme::secondaryText();
    QString etat;    // the state's text, or the "never checked" text
    QString abonnes; // the follower count; empty when the page gave none
    QString detail;  // from the page that was read: drawn as plain text
    QString date;    // when the measure was taken
};

/// The row of a social account.
struct LigneSocialeContent
{
    Credential* credential = nullptr;           // not owned; the context keeps it allocated
    QString label;                              // from the user: drawn as plain text
    QString symbole;                            // the network's symbol, on its badge
    ThemeColor teinte = Theme::secondaryText(); // the network's colour
    QString adresse;                            // the shown address; empty: an amber dash
    /// The address that the profile button opens; none when it is no web address (the button is then grey
    /// and disabled).
    std::optional<QString> profil;
    QString aideFiche;
    QString aideProfil;
    EtatDuCompteContent etat;
};

struct SectionSociale
{
    QString titre; // the network's name
    QList<LigneSocialeContent> lignes;
};

/// The social part of the list: a section per network, and the empty-vault row when the network filter hides
/// every social entry that the page shows.
struct SocialSectionsContent
{
    QList<SectionSociale> sections;
    std::optional<QString> messageVide;
};

/// A section before its rows are drawn: its header and its entries, in order. The list makes the rows of
/// the entries in sight only.
struct GroupeCoffre
{
    QString titre;
    QList<Credential*> entries;
};

/// The social part of the list before its rows are drawn.
struct GroupesSociaux
{
    QList<GroupeCoffre> sections;
    std::optional<QString> messageVide;
};

/// Everything the sections of one drawing of the list read, gathered once per drawing.
struct VaultListeSource
{
    QList<Credential*> filtres; // the entries the search finds, in the list's order
    VaultFiltres page;          // the page's filters
    QSet<QString> deplies;      // the uid of every unfolded row
    IndexCoffre index;          // over the whole vault and every measure
    Language language = Language::fr;
};

// The sections of the vault list for the AI, Google, database and social kinds, and their rows, as data that
// the list draws. Every text is in the source's language; nothing is kept between drawings.
namespace vaultSections
{
/// The lines of a text of redirect addresses: cut at every line break (CR LF, LF, CR, vertical tab, form
/// feed, U+0085, U+2028, U+2029), each trimmed of spaces and tabs, blank ones dropped, repeats kept.
QStringList lignesRedirection(const QString& redirectURIs);
/// The detail lines of an entry: the databases a database account opens, the accounts of a database, else
/// the lines of its redirect addresses.
QStringList lignesDetail(const Credential& entry, const IndexCoffre& index);
/// The row of `entry` as the list draws it now.
LigneCoffreContent ligne(Credential& entry, const VaultListeSource& source);

/// The groups that aiSections(), googleSections(), dbSections() and socialSections() draw.
QList<GroupeCoffre> aiGroupes(const VaultListeSource& source);
QList<GroupeCoffre> googleGroupes(const VaultListeSource& source);
QList<GroupeCoffre> dbGroupes(const VaultListeSource& source);
GroupesSociaux socialGroupes(const VaultListeSource& source);

/// The AI keys by provider ("Clés IA · OpenAI"), or the page's provider alone under its label.
QList<VaultSection> aiSections(const VaultListeSource& source);
/// The Google keys by key type ("Clés Google / API · Clé API"), or the page's type alone under its label.
QList<VaultSection> googleSections(const VaultListeSource& source);
/// The database logins, then the databases; or the page's type alone.
QList<VaultSection> dbSections(const VaultListeSource& source);
/// The social accounts by network, after the page's brand and network filters.
SocialSectionsContent socialSections(const VaultListeSource& source);

/// The profile address as shown: without any "https://", "http://" or "www.", nor "/" at either end.
QString adresseAffichee(const QString& hostText);
/// The profile address that can be opened: the text trimmed of spaces and tabs, when it is an http or https
/// address with a host. Any other scheme ("file:", a program's own) is never handed to the desktop.
std::optional<QString> lienProfil(const QString& hostText);
/// The row of a social account, with its state line.
LigneSocialeContent ligneSociale(Credential& entry, const IndexCoffre& index, Language language);
/// The state line of a newest measure (null: never checked).
EtatDuCompteContent etatDuCompte(const MesureSociale* derniere, Language language);
/// "12345 abonnés": the count in plain decimal, without grouping.
QString abonnes(qint64 count, Language language);
} // namespace vaultSections
