#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the shop screens read of a WooCommerce shop: plain values, built afresh by each call of Woo.

// One order.
struct WooOrder
{
    qint64 id = 0;
    QString number;                      // the id in decimal when the shop gives none
    QString status;                      // the WooCommerce status slug ("processing", "completed"...)
    QString total = QStringLiteral("0"); // as the shop writes it
    QString currency = QStringLiteral("EUR");
    std::optional<QDateTime> date;
    QString customer = QStringLiteral("—");

    bool operator==(const WooOrder&) const = default;
};

// The sales of the current month.
struct WooStats
{
    double totalSales = 0;
    double netSales = 0;
    qint64 orders = 0;
    qint64 items = 0;

    bool operator==(const WooStats&) const = default;
};

// The number of orders in one status.
struct WooStatusTotal
{
    QString slug;
    QString name; // the shop's label of the status
    qint64 total = 0;

    bool operator==(const WooStatusTotal&) const = default;
};

// One best-selling product of the month.
struct WooTopSeller
{
    qint64 productID = 0;
    qint64 quantity = 0;
    QString name;

    bool operator==(const WooTopSeller&) const = default;
};
