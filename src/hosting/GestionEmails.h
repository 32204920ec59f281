#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Credential;

// The domain that a mailbox entry belongs to, one rule for every screen that groups mailboxes by domain.
namespace GestionEmails
{
/// The apex domain of a host, as sites have it (Site::apexOf): "shop.example.co.uk" gives "example.co.uk".
QString apex(const QString& host);

/// The apex of the text after the last "@" of the user name, else the linked site's apex domain, else the
/// scope when it is neither empty nor "*" (unchanged), else empty text.
QString domaine(const Credential& entree);

/// The distinct domains of the entries in plain text order, then one empty text when an entry has none.
QStringList domaines(const QList<Credential*>& entrees);

/// The entries under each of their domains (empty text: none), in their order; each domain worked out once.
QHash<QString, QList<Credential*>> parDomaine(const QList<Credential*>& entrees);
} // namespace GestionEmails
