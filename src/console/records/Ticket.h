#pragma once

#include "console/records/EtatAffiche.h"
#include "model/Language.h"
#include "platform/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

/// One conversation of a helpdesk, decoded from the console's answers.
struct Ticket
{
    qint64 id = 0; // the identity: the detail, reply and delete requests take it
    std::optional<qint64> number;
    std::optional<QString> subject;
    std::optional<qint64> status; // 1 active, 2 pending, 3 closed, anything else snoozed
    std::optional<qint64> state;
    std::optional<QString> preview;
    std::optional<QString> created_at;
    std::optional<QString> last_reply_at;
    std::optional<qint64> threads_count;
    std::optional<QString> client;
    std::optional<QString> courriel;
    std::optional<QString> boite;

    /// The state by `status`, in `language`.
    EtatAffiche etat(Language language) const;
    /// The state in the interface language.
    EtatAffiche etat() const;

    /// `id` required, every other member optional (absent or null); each strictly typed.
    static Result<Ticket> fromJson(const QJsonValue& value);

    bool operator==(const Ticket&) const = default;
};
