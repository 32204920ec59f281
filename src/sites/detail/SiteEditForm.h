#pragma once

#include "analytics/GAPropertySummary.h"
#include "model/Language.h"

#include <QList>
#include <QString>

class Site;
class SiteGroup;

namespace store
{
class ModelContext;
}

/// The site edit sheet's form: a private copy of a site's fields, written to the site only on save.
struct SiteEditForm
{
    QString name;
    QString urlString = QStringLiteral("https://");
    QString adminURLString;
    QString technology;
    QString notes;
    qint64 expectedCode = 200;
    bool isMonitored = true;
    SiteGroup* groupRef = nullptr;
    QString gaProperty;
    qint64 contentKindRaw = 0;
    QString wpUsername;
    QString wpPassword; // only ever in the keychain
};

/// The form as it opens: a new site (`site` null) starts in `defaultGroup`, else in the first of `groups`
/// (sorted by order), else in none; an existing site copies its fields and the application password kept
/// for its host.
SiteEditForm loadSiteEditForm(const Site* site, SiteGroup* defaultGroup, const QList<SiteGroup*>& groups);

/// A name that is not only spaces and tabs, and an http or https address with a host, as typed.
bool isValid(const SiteEditForm& form);

/// Stores the application password (under the host of the form's address), then writes the form to `site` (a
/// new site when null, inserted into `context`) and saves. Texts are stored as typed. Returns the site, or
/// null when the keychain refused the password: then neither the site nor the store is touched.
Site* saveSiteEditForm(const SiteEditForm& form,
                       Site* site,
                       store::ModelContext& context,
                       const QList<GAPropertySummary>& properties);

/// Deletes `site` with its history, unlinking its vault entries, and saves. When the deletion reaches the
/// store (this save, or the next one that succeeds after a refusal), the application password of its host
/// goes too, unless another site still lives on that host. Returns whether the save went through.
bool deleteSite(Site& site, store::ModelContext& context);

/// The content-tracking choices, by raw value 0 to 3.
QList<QString> contentKindChoices(Language language);
