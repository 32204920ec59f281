#pragma once

#include <QString>

/// One cached inbox header, as far as the unread counts need it; the mail client adds what its screens show.
struct MessageMail
{
    qint64 seq = 0;  // IMAP sequence number in the inbox
    QString adresse; // the mailbox address it was fetched for
    bool lu = false; // read

    bool operator==(const MessageMail&) const = default;
};
