#pragma once

#include "platform/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

/// One message of a helpdesk conversation, decoded from the console's answers.
struct MessageTicket
{
    qint64 id = 0; // the identity
    std::optional<qint64> type;
    std::optional<QString> body; // HTML
    std::optional<QString> created_at;
    std::optional<qint64> created_by_user_id; // the agent; absent or below 1 for a customer's message
    std::optional<QString> agent_prenom;
    std::optional<QString> agent_nom;

    /// The agent's first and last names, those present joined by one space; empty for a customer's message.
    QString auteur() const;
    /// `body` as plain text: line breaks and paragraphs kept, other tags dropped, a few entities decoded.
    QString texte() const;

    /// `id` required, every other member optional (absent or null); each strictly typed.
    static Result<MessageTicket> fromJson(const QJsonValue& value);

    bool operator==(const MessageTicket&) const = default;
};
