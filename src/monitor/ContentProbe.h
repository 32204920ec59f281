#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class Clock;
class Site;

// Follows what the monitored WordPress and Flarum sites publish, through their public, unauthenticated APIs
// at each site's own origin: the WordPress counters and their changes, the newest post and comment, whether
// WooCommerce's REST API is offered; the five most recently active Flarum discussions. It writes the sites'
// content fields in place and never saves: its callers do. Failures are stored as text on the site
// (contentError), never thrown. Main thread; one request at a time.
namespace ContentProbe
{
/// What the probe reads from outside.
struct Environment
{
    Clock* clock = nullptr;         // the pause between sites and the requests' time limits; required
    std::function<QDateTime()> now; // the time stamped on a refreshed site; the system's when empty
};

/// Refreshes, one after another with a 0.2 s pause after each, every monitored site of the list whose stored
/// content kind is not "none".
QCoro::Task<> refreshAll(QList<Site*> sites, Environment environment);
/// Refreshes one site according to its content kind, guessing it when unknown. A site whose address has no
/// scheme and host is left untouched.
QCoro::Task<> refresh(Site* site, Environment environment);
} // namespace ContentProbe
