#pragma once

#include "platform/Result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

/// One shop product, decoded from the console's answers. Price, stock and sales come as JSON strings.
struct Produit
{
    qint64 id = 0; // key "ID"; the identity
    std::optional<QString> post_title;
    std::optional<QString> post_status; // "publish" for a published product
    std::optional<QString> prix;
    std::optional<QString> stock;
    std::optional<QString> ventes;

    /// "ID" required, every other member optional text (absent or null); each strictly typed.
    static Result<Produit> fromJson(const QJsonValue& value);

    bool operator==(const Produit&) const = default;
};
