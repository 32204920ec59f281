#pragma once

#include "platform/text/web/Url.h"

#include <QString>

#include <optional>

class Site;

/// One pending update: a site whose detected version of a known software is older than the latest one.
struct MiseAJourEnAttente
{
    Site* site = nullptr;
    QString logiciel;  // "WordPress", "WooCommerce", "Flarum", "Moodle" or "FreeScout"
    QString installee; // as detected, white space trimmed
    QString derniere;  // as the public service gave it

    /// The site's host, "|", the software.
    QString id() const;
    /// The page where the update is made; absent when the site's address does not parse.
    std::optional<Url> url() const;
};
