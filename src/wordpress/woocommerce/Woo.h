#pragma once

#include "platform/text/web/Url.h"
#include "wordpress/woocommerce/WooError.h"
#include "wordpress/woocommerce/WooRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class Site;

// The read-only client of the WooCommerce REST API v3 of a site: latest orders, the month's sales, the orders
// by status and the month's best sellers. It signs in with the site's WordPress application password and only
// ever sends GET requests. Every call reads the site's fields and login before its first wait, so the site may
// change or go while it runs; nothing is cached between calls.
namespace Woo
{
/// The latest orders, in the shop's own order; `limit` is passed to the shop as per_page.
QCoro::Task<WooResult<QList<WooOrder>>> recentOrders(const Site& site, int limit);

/// The sales report of the current month; four zeros when the report gives nothing.
QCoro::Task<WooResult<WooStats>> salesMonth(const Site& site);

/// The number of orders in each status, in the answer's order.
QCoro::Task<WooResult<QList<WooStatusTotal>>> orderTotals(const Site& site);

/// The month's best sellers in the report's order, the unnamed ones named by a second request (all at once).
QCoro::Task<WooResult<QList<WooTopSeller>>> topSellers(const Site& site, int limit);

/// The colour token of an order status: "ok", "sky", "amber", "down" or "secondary" (exact comparison).
QString statusTint(const QString& status);

/// The address of `path` under the API root of the site's origin (port kept), with the query items when there
/// are any, or the reason there is none: missing credentials first, then an unusable address ("URL
/// invalide"), then a plain-http origin on the network.
WooResult<Url> endpoint(const Site& site, const QString& path, const QMap<QString, QString>& query);

/// The body of a 200 answer to a GET of `path`, sent with the site's Basic authorization and nothing else
/// of our own; redirects are followed only within the origin.
QCoro::Task<WooResult<QByteArray>> get(const Site& site, const QString& path, const QMap<QString, QString>& query);

/// The shop's "yyyy-MM-dd'T'HH:mm:ss", read exactly, in the computer's time zone; nothing for anything else.
std::optional<QDateTime> wooDate(const std::optional<QString>& text);
} // namespace Woo
