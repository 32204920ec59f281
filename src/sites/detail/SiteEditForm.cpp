/*
 * Moves a site's fields between the store and the edit sheet's form. loadSiteEditForm copies them
 * out together with the WordPress application password held in the keychain, and isValid decides
 * whether a save may go ahead. saveSiteEditForm stores the password first and only then writes the
 * form into an existing or new site and saves the context. deleteSite removes a site after
 * arranging the purge of its password, and contentKindChoices labels the four content-tracking
 * choices in raw-value order.
 */
#include "sites/detail/SiteEditForm.h"

#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/web/Url.h"
#include "wordpress/WordPress.h"

#include <algorithm>
#include <memory>

SiteEditForm loadSiteEditForm(const Site* site, SiteGroup* defaultGroup, const QList<SiteGroup*>& groups)
{
    SiteEditForm form;
    if (!site) {
        // For a new site: the default group, else the first of groups, else no group; with no
        // default and an empty list, groupRef stays null.
        form.groupRef = defaultGroup ? defaultGroup : (groups.isEmpty() ? nullptr : groups.constFirst());
        return form;
    }
    form.name = site->name;
    form.urlString = site->urlString;
    form.adminURLString = site->adminURLString;
    form.technology = site->technology;
    form.notes = site->notes;
    form.expectedCode = site->expectedCode;
    form.isMonitored = site->isMonitored;
    form.groupRef = site->group;
    form.gaProperty = site->gaProperty;
    form.contentKindRaw = site->contentKindRaw;
    form.wpUsername = site->wpUsername;
    // Looked up under the account derived from the site's current host; with nothing stored, the
    // field stays empty.
    if (const std::optional<QByteArray> stored = Keychain::load(WordPress::passwordAccount(site->host()))) {
        const QString decoded = QString::fromUtf8(*stored);
        // Bytes that are not UTF-8 leave the field as it was.
        if (decoded.toUtf8() == *stored) {
            form.wpPassword = decoded;
        }
    }
    return form;
}

bool isValid(const SiteEditForm& form)
{
    // A whitespace-only name fails, because it is empty once trimmed.
    if (text::trimmingWhiteSpace(form.name).isEmpty()) {
        return false;
    }
    const std::optional<Url> url = Url::parse(form.urlString);
    if (!url) {
        return false;
    }
    // The scheme is compared in lower case, so HTTPS passes as well; a missing scheme becomes the
    // empty string and fails.
    const QString scheme = text::lowercased(url->scheme().value_or(QString()));
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url->host().has_value();
}

Site* saveSiteEditForm(const SiteEditForm& form,
                       Site* site,
                       store::ModelContext& context,
                       const QList<GAPropertySummary>& properties)
{
    // The password first, under the host the site will have: when the keychain refuses it, nothing is
    // written, so the sheet can stay open on what was typed.
    Site cible;
    // A throwaway site carrying only the form's address, so savePassword files the password under
    // the host the edited site will have, even when the address was changed.
    cible.urlString = form.urlString;
    if (!WordPress::savePassword(form.wpPassword, cible)) {
        return nullptr;
    }
    QString resolvedName;
    // The chosen property's display name from the fetched list; it stays empty when the property
    // is not listed, for instance when typed by hand or when no list was loaded.
    for (const GAPropertySummary& summary : properties) {
        if (summary.property == form.gaProperty) {
            resolvedName = summary.displayName;
            break;
        }
    }
    if (site) {
        site->name = form.name;
        site->urlString = form.urlString;
        site->adminURLString = form.adminURLString;
        site->technology = form.technology;
        site->notes = form.notes;
        site->expectedCode = form.expectedCode;
        site->isMonitored = form.isMonitored;
        site->group = form.groupRef; // the order stays, also in another group
        site->gaProperty = form.gaProperty;
        // An unlisted property keeps the site's previous display name instead of clearing it.
        if (!resolvedName.isEmpty()) {
            site->gaPropertyName = resolvedName;
        }
        site->contentKindRaw = form.contentKindRaw;
        site->wpUsername = form.wpUsername;
    } else {
        // A new site goes after the last one in its group: one more than the highest sibling
        // order, so orders 0, 3 and 1 give 4; an empty group or no group gives 0.
        qint64 order = 0;
        if (form.groupRef) {
            const QList<Site*> siblings = form.groupRef->sites();
            if (!siblings.isEmpty()) {
                order = (*std::max_element(siblings.cbegin(),
                                           siblings.cend(),
                                           [](const Site* a, const Site* b) { return a->order < b->order; }))
                            ->order
                        + 1;
            }
        }
        auto created = std::make_unique<Site>(form.name,
                                              form.urlString,
                                              form.adminURLString,
                                              form.technology,
                                              form.notes,
                                              order,
                                              form.expectedCode,
                                              form.groupRef);
        created->isMonitored = form.isMonitored;
        created->gaProperty = form.gaProperty;
        created->gaPropertyName = resolvedName;
        created->contentKindRaw = form.contentKindRaw;
        created->wpUsername = form.wpUsername;
        // context.insert takes the new site and returns the stored one, which becomes the return
        // value.
        site = context.insert(std::move(created));
    }
    (void)VRN_ENREGISTRER(context);
    return site;
}

bool deleteSite(Site& site, store::ModelContext& context)
{
    // The purge is arranged before the removal, while the site is still in the context.
    WordPress::purgePasswordWhenRemoved(site, context);
    context.remove(site);
    return VRN_ENREGISTRER(context);
}

QList<QString> contentKindChoices(Language language)
{
    // The index is the raw value: 0 auto-detect, 1 WordPress, 2 Flarum, 3 no tracking; the sheet's
    // picker relies on this order.
    return {pick(language,
                 QStringLiteral("Détection automatique"),
                 QStringLiteral("Auto-detect"),
                 QStringLiteral("Detección automática"),
                 QStringLiteral("Automatisch erkennen")),
            QStringLiteral("WordPress"),
            QStringLiteral("Flarum"),
            pick(language,
                 QStringLiteral("Aucun suivi"),
                 QStringLiteral("No tracking"),
                 QStringLiteral("Sin seguimiento"),
                 QStringLiteral("Keine Verfolgung"))};
}
