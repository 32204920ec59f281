#pragma once

#include "console/records/EtatAffiche.h"
#include "model/Language.h"
#include "platform/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

/// One shop order, decoded from the console's answers.
struct Commande
{
    qint64 id = 0;                 // the order number, the identity
    std::optional<QString> status; // with or without the prefix "wc-"
    std::optional<QString> currency;
    std::optional<QString> total_amount;
    std::optional<QString> date_created_gmt;
    std::optional<QString> billing_email;
    std::optional<QString> payment_method_title;
    std::optional<QString> client;

    /// The state by `status` without its "wc-", in `language`; a status outside the known ones is shown as
    /// received, "—" when there is none.
    EtatAffiche etat(Language language) const;
    /// The state in the interface language.
    EtatAffiche etat() const;

    /// `id` required, every other member optional text (absent or null); each strictly typed.
    static Result<Commande> fromJson(const QJsonValue& value);

    bool operator==(const Commande&) const = default;
};
