#pragma once

#include "platform/Result.h"

#include <QJsonValue>
#include <QString>

/// One mailbox of one helpdesk installation on the owner's server, decoded from the console's answers.
struct Helpdesk
{
    QString instance; // the installation's key, sent as the site of ticket requests
    qint64 boite_id = 0;
    QString boite; // mailbox name
    QString courriel;
    QString domaine;
    qint64 conversations = 0;

    /// instance#boite_id.
    QString id() const;

    /// Every member required, strictly typed; keys the record does not list are ignored.
    static Result<Helpdesk> fromJson(const QJsonValue& value);

    /// All six fields count.
    bool operator==(const Helpdesk&) const = default;
};

size_t qHash(const Helpdesk& helpdesk, size_t seed = 0);
