#pragma once

#include "model/sites/SiteStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

class Site;

// The apex domains that the sidebar and the domain pages group sites by (Site::apexDomain).
namespace Domains
{
/// The distinct apex domains of every given site, monitored or not, in ascending plain text order.
QStringList list(const QList<Site*>& sites);

/// The worst last status among the monitored sites of `domain`: down, else warn, else ok, else unknown
/// (also when no monitored site has that domain).
SiteStatus worstStatus(const QString& domain, const QList<Site*>& sites);
} // namespace Domains
