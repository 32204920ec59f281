#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// One message header of one inbox, as read from the server; a plain value, replaced whole when it changes
/// (a message now read is a new value).
struct MessageMail
{
    qint64 seq = 0;                     // IMAP sequence number in the inbox when the header was read
    QString adresse;                    // the mailbox address it was fetched for
    bool lu = false;                    // the flags hold \Seen
    QString de = {};                    // the From header decoded, whole; "—" when missing
    QString sujet = {};                 // the Subject header decoded; "(sans objet)" when missing
    std::optional<QDateTime> date = {}; // absent when missing or unreadable
    qint64 uid = 0;                     // its UID: what every action names it by, unlike `seq`
    qint64 uidValidite = 0;             // the inbox's UIDVALIDITY when it was read: the UID holds under it

    /// The address, "#", the UIDVALIDITY, "." and the UID: the same message while it stays in the inbox,
    /// whatever other clients remove, and never another one.
    QString id() const
    {
        return adresse + u'#' + QString::number(uidValidite) + u'.' + QString::number(uid);
    }

    bool operator==(const MessageMail&) const = default;
};
