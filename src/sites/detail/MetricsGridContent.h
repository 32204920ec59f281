#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

class Site;

/// One key figure of a site's last check, as a KPITile draws it (never alarmed, no detail line).
struct MetricTile
{
    QString title;
    QString value; // "—" when the last check did not produce the figure
    QString symbol;
    ThemeColor tint = Theme::secondaryText();

    bool operator==(const MetricTile&) const = default;
};

/// The five tiles of the detail page's metrics grid: HTTP code, response time, TLS certificate, security
/// headers and redirects, in that order.
QList<MetricTile> metricsGrid(const Site& site, Language language);
