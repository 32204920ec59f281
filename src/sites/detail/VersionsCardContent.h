#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"
#include "sites/list/SiteRowContent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Site;

/// The first rows of the versions card, in this order.
const QStringList& ordreVersions();
/// The software whose rows get an up-to-date pill and an update button, in button order.
const QStringList& logicielsSuivis();

/// One row of the versions card: the software name (its key) and the detected text, possibly empty.
struct LigneVersion
{
    QString nom;
    QString version;

    bool operator==(const LigneVersion&) const = default;
};

/// The pill at the end of a row: "6.5 disponible" in amber, or "à jour" with a check mark in the ok colour.
struct PastilleAJour
{
    QString text;
    QString symbol; // empty for the "available" pill
    ThemeColor tint = Theme::secondaryText();

    bool operator==(const PastilleAJour&) const = default;
};

/// One update button: opens the site's own update page of `nom`.
struct ActionMiseAJour
{
    QString nom;
    QString maj;
    QString url;
    QString label; // "Mettre à jour WordPress (6.5)"

    bool operator==(const ActionMiseAJour&) const = default;
};

/// One chip of the card's grid, as drawn.
struct ChipVersion
{
    QString label;        // the name, "server" in the UI language
    QString version;      // the detected text, or "présent" when empty
    bool present = false; // detected without a version: drawn in the secondary colour
    std::optional<PastilleAJour> pastille;

    bool operator==(const ChipVersion&) const = default;
};

struct VersionsCardContent
{
    QString title;
    QList<ChipVersion> chips;
    QList<ActionMiseAJour> actions; // empty: no row of buttons
};

/// The rows: the names of ordreVersions() present in the table, then every other key in plain text order.
QList<LigneVersion> lignesVersions(Site& site);
/// The pill of a row; nothing for an untracked name, an empty version or an unknown latest version.
std::optional<PastilleAJour>
pastilleAJour(const QString& nom, const QString& version, Language language, const DerniereVersion& derniere);
/// The update buttons, WordPress, Flarum, Moodle, FreeScout in that order, for the out-of-date ones that have
/// an update page.
QList<ActionMiseAJour> boutonsMiseAJour(Site& site, Language language, const DerniereVersion& derniere);
/// The address of the site's update page of `nom`; nothing when the site address does not parse or the
/// software has none.
std::optional<QString> urlMiseAJour(const Site& site, const QString& nom);

VersionsCardContent versionsCard(Site& site, Language language, const DerniereVersion& derniere);
