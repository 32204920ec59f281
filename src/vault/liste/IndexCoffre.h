#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Credential;
class MesureSociale;

/// What the rows of one drawing of the vault list look up across the whole vault, gathered in one pass over
/// the page's live queries: the list is drawn again over every entry at each change, and one scan of the
/// vault per row would make a large vault slow to draw.
class IndexCoffre
{
public:
    IndexCoffre() = default;
    /// `credentials`: every entry of the vault, in the query's order; `mesures`: every follower measure,
    /// newest first.
    IndexCoffre(const QList<Credential*>& credentials, const QList<MesureSociale*>& mesures);

    /// The databases that a database account opens: every database of the whole vault (search and filters
    /// play no part) whose account list holds the account's user name, trimmed of spaces and tabs, in any
    /// letter case; each by its database name as stored, or its label when that is empty; in plain text
    /// order (capitals first), repeats kept. Empty for a blank user name.
    QStringList basesOuvertesPar(const Credential& compte) const;

    /// The entry's newest follower measure; null when it was never probed.
    MesureSociale* derniere(const Credential& entry) const;

private:
    QHash<QString, QStringList> m_bases;        // account name, lower-cased → databases, sorted
    QHash<QString, MesureSociale*> m_dernieres; // uid → newest measure
};
