#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

class Credential;
class Site;

/// One line of a site's vault card: the entry, its kind's symbol and tint, its label and its user name.
struct LigneAccesCarte
{
    Credential* entry = nullptr; // stays valid: the context keeps removed entries allocated
    QString symbol;
    ThemeColor tint;
    QString label;    // from outside: shown as plain text
    QString username; // "" when the entry has none: no second line and no user-name button
};

// What the vault card of a site's page shows, and its texts.
namespace accesCarte
{
/// The entries linked to `site`, every kind, ordered by stored kind number (a number naming no kind
/// after the named ones, by its value), then by label in plain text order; the relationship's order
/// between equals.
QList<Credential*> lignes(const Site& site);

/// The line of `entry`; an unknown kind number is drawn as `other`.
LigneAccesCarte ligne(Credential& entry);

QString titre(Language language);
QString clePrivee(Language language);
QString aucunMotDePasse(Language language);
} // namespace accesCarte
