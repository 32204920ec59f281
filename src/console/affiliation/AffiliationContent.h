#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

class Credential;

/// One copyable field of a programme card: its label and its stored value.
struct ChampAffiliation
{
    QString label;
    QString valeur; // copied as stored, untrimmed
    bool operator==(const ChampAffiliation&) const = default;
};

/// What one programme card shows.
struct CarteProgramme
{
    Credential* entry = nullptr; // stays valid: the context keeps removed objects allocated
    QString titre;               // the label; comes from the user: shown as plain text
    QString partenaire;          // empty: no line under the title
    QList<ChampAffiliation> champs;
    QString adresseTableau; // the dashboard address to open; empty: no open button
};

/// What the affiliation page shows.
struct AffiliationContent
{
    bool verrouille = true; // the lock card in place of the list, the toolbar button and the sheets
    bool nouvelAccesVisible = false;
    QString banniere; // "Code de suivi — copié"; empty: no banner
    QString vide;     // the empty-state text; empty while there are programmes
    QList<CarteProgramme> cartes;
};

/// The texts of the affiliation page; the lock card, the toolbar button, the identifier and the copied word are
/// those of the domain credentials page (siteAccess).
namespace affiliation
{
QString titre(Language language);
QString info(Language language);
QString ouvrir(Language language);
QString codeDeSuivi(Language language);
QString vide(Language language);

/// The dashboard address of `hostText`, untrimmed: the text as it stands when it begins, ignoring case, with
/// "http://" or "https://", else "https://" put in front. Empty when the text is empty or the result is not an
/// http or https address naming a host, so that nothing else reaches the browser.
QString adresseTableau(const QString& hostText);

/// The card of one programme in `language`.
CarteProgramme carte(Credential& entry, Language language);
} // namespace affiliation

/// The page for `programmes` (already filtered and sorted), the session state and the label copied last.
AffiliationContent
affiliationContent(const QList<Credential*>& programmes, bool unlocked, const QString& copie, Language language);
