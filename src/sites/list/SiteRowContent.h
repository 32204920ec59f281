#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Site;

/// The latest published version of a software named as in a site's detected versions; nothing while it is
/// not known. The screens pass DernieresVersions::shared(), tests a table.
using DerniereVersion = std::function<std::optional<QString>(const QString& logiciel)>;

/// DernieresVersions::shared() as a DerniereVersion.
DerniereVersion dernieresVersionsPubliees();

/// A capsule tag of a row: its text (from outside, drawn as plain text) and tint.
struct SiteRowBadge
{
    QString text;
    ThemeColor tint = Theme::secondaryText();

    bool operator==(const SiteRowBadge&) const = default;
};

/// What the one-line summary of a site shows.
struct SiteRowContent
{
    SiteStatus status = SiteStatus::unknown;
    QString name;
    QString host;               // the address link's label
    QString urlString;          // its tooltip and what it opens
    QList<SiteRowBadge> badges; // TLS, WordPress, Flarum, Moodle, FreeScout, WooCommerce, technology, in order
    QString responseTime;       // "245 ms"; empty when hidden
};

/// The row of `site` in `language`, comparing its versions with `derniere`.
SiteRowContent siteRowContent(Site& site, Language language, const DerniereVersion& derniere);

/// The detected version of `logiciel` when its key is there with a non-empty text (not trimmed).
std::optional<QString> versionDetectee(Site& site, const QString& logiciel);
