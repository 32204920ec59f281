/*
 * Decides which cards a site's detail page shows and in what order, and builds the content of the
 * status and missing-access cards, with texts picked per language. siteDetailCards reads the
 * site's state and whether Google is connected. rapportACharger applies the same Analytics test to
 * choose which report to load. statusCard maps the status to a tint and lists the action buttons
 * of the status card.
 */
#include "sites/detail/SiteDetailContent.h"

#include "model/sites/Site.h"

QList<SiteCard> siteDetailCards(Site& site, bool googleConnected)
{
    // Status and metrics always lead, and the rest follow in a fixed order, each only when its
    // data exists. With no versions, no content tracking or error, wooDetected false, no
    // credentials, no Analytics card and no notes, the list is status, metrics, missingAccess,
    // chart, history.
    QList<SiteCard> cards{SiteCard::status, SiteCard::metrics};
    if (!site.versions().isEmpty()) {
        cards.append(SiteCard::versions);
    }
    if (site.hasContentTracking() || !site.contentError.isEmpty()) {
        cards.append(SiteCard::content);
    }
    if (site.wooDetected) {
        cards.append(SiteCard::boutique);
    }
    // Exactly one of missingAccess and acces is added: missingAccess when credentials() is empty.
    cards.append(site.credentials().isEmpty() ? SiteCard::missingAccess : SiteCard::acces);
    // Needs both a property and a Google connection. rapportACharger uses the same test, so a
    // report is only asked for when this card is shown.
    if (!site.gaProperty.isEmpty() && googleConnected) {
        cards.append(SiteCard::analytics);
    }
    // chart and history are always present; their own content covers the no-sample case.
    cards.append(SiteCard::chart);
    cards.append(SiteCard::history);
    if (!site.notes.isEmpty()) {
        cards.append(SiteCard::notes);
    }
    return cards;
}

StatusCardContent statusCard(const Site& site, bool monitorRunning, Language language)
{
    StatusCardContent content;
    content.status = site.status();
    content.statusText = siteStatus::label(content.status).in(language);
    // Each of the four SiteStatus values gets a tint here; unknown uses the secondary text colour.
    switch (content.status) {
    case SiteStatus::ok:
        content.statusTint = Theme::ok();
        break;
    case SiteStatus::warn:
        content.statusTint = Theme::amber();
        break;
    case SiteStatus::down:
        content.statusTint = Theme::down();
        break;
    case SiteStatus::unknown:
        content.statusTint = Theme::secondaryText();
        break;
    }
    // An ok site shows its host as the subtitle. Any other status shows the site's issue text
    // instead.
    content.subtitle = content.status == SiteStatus::ok ? site.host() : site.issueText(language);
    // checkedAt stays empty for a site that has never been checked.
    if (site.lastCheckedAt) {
        content.checkedAt = vrnFormatted(*site.lastCheckedAt, language);
    }
    content.buttons.append({SiteAction::openSite,
                            pick(language,
                                 QStringLiteral("Ouvrir le site"),
                                 QStringLiteral("Open site"),
                                 QStringLiteral("Abrir el sitio"),
                                 QStringLiteral("Website öffnen")),
                            QStringLiteral("safari")});
    // The console button is listed only when the site has an admin URL.
    if (site.adminURL()) {
        content.buttons.append({SiteAction::openConsole,
                                pick(language,
                                     QStringLiteral("Ouvrir la console"),
                                     QStringLiteral("Open console"),
                                     QStringLiteral("Abrir la consola"),
                                     QStringLiteral("Konsole öffnen")),
                                QStringLiteral("wrench.and.screwdriver")});
    }
    // The check button receives !monitorRunning as its extra field, which is false while the
    // monitor runs.
    content.buttons.append({SiteAction::check,
                            pick(language,
                                 QStringLiteral("Vérifier"),
                                 QStringLiteral("Check"),
                                 QStringLiteral("Comprobar"),
                                 QStringLiteral("Prüfen")),
                            QStringLiteral("arrow.clockwise"),
                            !monitorRunning});
    // The compose button depends on contentKindRaw being 1 and is always listed last.
    if (site.contentKindRaw == 1) {
        content.buttons.append({SiteAction::compose,
                                pick(language,
                                     QStringLiteral("Rédiger un article"),
                                     QStringLiteral("Write an article"),
                                     QStringLiteral("Redactar un artículo"),
                                     QStringLiteral("Artikel verfassen")),
                                QStringLiteral("square.and.pencil"),
                                true,
                                true});
    }
    return content;
}

MissingAccessContent missingAccessCard(Language language)
{
    return {pick(language,
                 QStringLiteral("Coffre"),
                 QStringLiteral("Vault"),
                 QStringLiteral("Caja fuerte"),
                 QStringLiteral("Tresor")),
            pick(language,
                 QStringLiteral("Aucun accès enregistré."),
                 QStringLiteral("No access recorded."),
                 QStringLiteral("Ningún acceso registrado."),
                 QStringLiteral("Kein Zugang erfasst.")),
            pick(language,
                 QStringLiteral("Nouvel accès"),
                 QStringLiteral("New credential"),
                 QStringLiteral("Nuevo acceso"),
                 QStringLiteral("Neuer Zugang"))};
}

QString boutonModifier(Language language)
{
    return pick(language,
                QStringLiteral("Modifier"),
                QStringLiteral("Edit"),
                QStringLiteral("Editar"),
                QStringLiteral("Bearbeiten"));
}

std::optional<QString> rapportACharger(const Site& site, bool googleConnected)
{
    // Yields the property id to load, or nothing when the site has no property or Google is not
    // connected.
    if (site.gaProperty.isEmpty() || !googleConnected) {
        return std::nullopt;
    }
    return site.gaProperty;
}
