#pragma once

#include "navigation/SidebarItem.h"

#include <QList>
#include <QString>

#include <optional>

struct DashboardSources;

/// One row of the mailbox card: an e-mail domain, or one mailbox address under it.
struct MailboxRow
{
    bool domaine = false; // a domain row; otherwise an address row
    QString texte;        // the domain or the address, shown as plain text
    qint64 nonLus = 0;
    bool erreur = false; // address rows: the mailbox's last read failed
    SidebarItem cible{};

    bool operator==(const MailboxRow&) const = default;
};

struct MailboxCardContent
{
    QString titre;
    bool chargement = false; // some mailbox is being read: the header's spinner
    QList<MailboxRow> lignes;
    qint64 enErreur = 0;   // failing mailboxes, those without a domain included
    QString enErreurTexte; // "2 mailbox(es) failing"; empty when none fails

    bool operator==(const MailboxCardContent&) const = default;
};

namespace tableau
{
/// The mailbox card: the e-mail entries whose user name holds "@", grouped by domain; nothing when none has.
std::optional<MailboxCardContent> mailboxCard(const DashboardSources& sources);
} // namespace tableau
