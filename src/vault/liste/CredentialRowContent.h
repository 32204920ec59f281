#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QString>
#include <QStringList>

class Credential;

/// What the one-line picture of a vault entry shows, in the interface language: the symbol tile, the label,
/// the subtitle, and at most one badge at the trailing edge.
struct CredentialRowContent
{
    /// The trailing badge, the first that applies.
    enum class Badge {
        aucun, // nothing at the trailing edge
        acces, // a database's count of accounts (even none)
        uri,   // the count of the redirect addresses' hosts
        site,  // the linked site's name on a panel capsule
    };

    Credential* credential = nullptr; // the entry shown; not owned, never written
    QString label;                    // from the user: drawn as plain text
    QString symbole;
    ThemeColor teinte = Theme::secondaryText(); // the kind's tint, for the tile
    QString sousTitre;                          // empty: no subtitle line
    ThemeColor sousTitreTeinte = Theme::secondaryText();
    QStringList hotesURI;
    Badge badge = Badge::aucun;
    QString badgeTexte;
    ThemeColor badgeTeinte = Theme::secondaryText();
    QString badgeInfo; // the badge's tooltip, one item per line
};

// The rules of the credential row, each read from the entry as it is now.
namespace credentialRow
{
/// The tile's symbol: by key type for Google entries, by provider for AI entries, by database type for
/// databases, else the kind's own; "lock.fill" for a stored kind that names none.
QString symbole(const Credential& entry);
/// The subtitle in `language`; empty when the row has none.
QString sousTitre(const Credential& entry, Language language);
/// Amber for a database that lists no account, the secondary text colour otherwise.
ThemeColor sousTitreTeinte(const Credential& entry);
/// The hosts, as written, of the lines of `redirectURIs` that parse as addresses with a host, in order
/// (repeats kept).
QStringList hotesURI(const QString& redirectURIs);
/// The badge's text of a count of database accounts, in `language` ("2 accès", "1 accesses").
QString acces(qsizetype count, Language language);

CredentialRowContent content(Credential& entry, Language language);
} // namespace credentialRow
