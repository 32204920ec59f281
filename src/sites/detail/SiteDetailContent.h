#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <optional>

class Site;

/// The cards of a site's page, in page order.
enum class SiteCard {
    status,
    metrics,
    versions,
    content,
    boutique,      // the shop card of a WooCommerce site
    acces,         // the vault entries linked to the site
    missingAccess, // instead of acces when none is linked
    analytics,
    chart,
    history,
    notes,
};

/// The cards shown for `site`, each under its condition; `googleConnected` is the Google sign-in's state.
QList<SiteCard> siteDetailCards(Site& site, bool googleConnected);

/// The status card's buttons.
enum class SiteAction {
    openSite,
    openConsole,
    check,
    compose,
};

struct SiteButton
{
    SiteAction action = SiteAction::openSite;
    QString text;
    QString symbol;
    bool enabled = true;
    bool horizon = false; // tinted in the horizon colour

    bool operator==(const SiteButton&) const = default;
};

struct StatusCardContent
{
    SiteStatus status = SiteStatus::unknown;
    QString statusText;
    ThemeColor statusTint = Theme::secondaryText();
    QString subtitle;  // the host when ok, else the issue text; from outside: plain text
    QString checkedAt; // empty when never checked
    QList<SiteButton> buttons;
};

/// The status card; `monitorRunning` is true while a check of all sites runs.
StatusCardContent statusCard(const Site& site, bool monitorRunning, Language language);

struct MissingAccessContent
{
    QString title;
    QString text;
    QString button;
};

MissingAccessContent missingAccessCard(Language language);

/// The page's toolbar button that opens the edit sheet.
QString boutonModifier(Language language);

/// The property whose report the page loads when it comes on screen: the site's, when it has one and the
/// Google sign-in holds tokens; nothing otherwise.
std::optional<QString> rapportACharger(const Site& site, bool googleConnected);
