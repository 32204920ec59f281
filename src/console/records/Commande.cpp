/*
 * Maps an order's raw status to a display label and colour, with a fixed label for each known
 * status and the raw text otherwise. It also decodes an order from one JSON value with JsonReader,
 * which finish turns into the result.
 */
#include "console/records/Commande.h"

#include "model/AppSettings.h"
#include "platform/text/json/JsonReader.h"
#include "platform/ui/theme/Theme.h"

EtatAffiche Commande::etat(Language language) const
{
    // An absent status compares as empty, matches nothing and reaches the last return, which shows
    // "—".
    QString compare = status.value_or(QString());
    // Every "wc-" is removed, not only a prefix: "wc-completed" becomes "completed". The
    // comparisons are case-sensitive, so "Completed" falls through to the raw label.
    compare.remove(QLatin1String("wc-"));
    if (compare == QLatin1String("completed")) {
        return {pick(language,
                     QStringLiteral("Terminée"),
                     QStringLiteral("Completed"),
                     QStringLiteral("Completado"),
                     QStringLiteral("Abgeschlossen")),
                Theme::ok()};
    }
    if (compare == QLatin1String("processing")) {
        return {pick(language,
                     QStringLiteral("En cours"),
                     QStringLiteral("Processing"),
                     QStringLiteral("En proceso"),
                     QStringLiteral("In Bearbeitung")),
                Theme::sky()};
    }
    if (compare == QLatin1String("pending")) {
        return {pick(language,
                     QStringLiteral("En attente"),
                     QStringLiteral("Pending"),
                     QStringLiteral("Pendiente"),
                     QStringLiteral("Ausstehend")),
                Theme::amber()};
    }
    // Failed orders share the cancelled label and colour.
    if (compare == QLatin1String("cancelled") || compare == QLatin1String("failed")) {
        return {pick(language,
                     QStringLiteral("Annulée"),
                     QStringLiteral("Cancelled"),
                     QStringLiteral("Cancelado"),
                     QStringLiteral("Storniert")),
                Theme::down()};
    }
    if (compare == QLatin1String("refunded")) {
        return {pick(language,
                     QStringLiteral("Remboursée"),
                     QStringLiteral("Refunded"),
                     QStringLiteral("Reembolsado"),
                     QStringLiteral("Erstattet")),
                Theme::secondaryText()};
    }
    // An unknown status is shown as received, prefix included: "wc-on-hold" stays "wc-on-hold". An
    // empty but present status shows as an empty label, not "—".
    return {status.value_or(QStringLiteral("—")), Theme::secondaryText()};
}

EtatAffiche Commande::etat() const
{
    // The language is read at each call, so a label follows a language change on the next draw.
    return etat(AppSettings::shared().language());
}

Result<Commande> Commande::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    Commande commande;
    // Only id uses the required reader; a record without it fails as a whole.
    commande.id = reader.integer(u"id");
    commande.status = reader.optionalString(u"status");
    commande.currency = reader.optionalString(u"currency");
    commande.total_amount = reader.optionalString(u"total_amount");
    commande.date_created_gmt = reader.optionalString(u"date_created_gmt");
    commande.billing_email = reader.optionalString(u"billing_email");
    commande.payment_method_title = reader.optionalString(u"payment_method_title");
    commande.client = reader.optionalString(u"client");
    return reader.finish(std::move(commande));
}
