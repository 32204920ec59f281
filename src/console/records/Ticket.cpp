/*
 * Gives a helpdesk ticket its displayed state and decodes it from JSON. The state maps the numeric
 * status to a label in one of four languages and a theme colour. The argument-less form takes the
 * language from the shared application settings. Decoding reads each key through one JSON reader,
 * and the reader's finish step decides what Result comes back.
 */
#include "console/records/Ticket.h"

#include "model/AppSettings.h"
#include "platform/text/json/JsonReader.h"
#include "platform/ui/theme/Theme.h"

EtatAffiche Ticket::etat(Language language) const
{
    // An absent status reads as 0 and falls to the default branch. So a ticket without a status
    // shows as snoozed, like any value other than 1, 2 or 3.
    switch (status.value_or(0)) {
    // The colour travels with the label: list rows use only the colour as their dot, while the
    // thread header uses both.
    case 1:
        return {pick(language,
                     QStringLiteral("Actif"),
                     QStringLiteral("Active"),
                     QStringLiteral("Activo"),
                     QStringLiteral("Aktiv")),
                Theme::ok()};
    case 2:
        return {pick(language,
                     QStringLiteral("En attente"),
                     QStringLiteral("Pending"),
                     QStringLiteral("Pendiente"),
                     QStringLiteral("Wartend")),
                Theme::amber()};
    case 3:
        return {pick(language,
                     QStringLiteral("Clos"),
                     QStringLiteral("Closed"),
                     QStringLiteral("Cerrado"),
                     QStringLiteral("Geschlossen")),
                Theme::secondaryText()};
    default:
        return {pick(language,
                     QStringLiteral("Différé"),
                     QStringLiteral("Snoozed"),
                     QStringLiteral("Aplazado"),
                     QStringLiteral("Zurückgestellt")),
                Theme::sky()};
    }
}

EtatAffiche Ticket::etat() const
{
    return etat(AppSettings::shared().language());
}

Result<Ticket> Ticket::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    Ticket ticket;
    // "id" is read with the plain integer accessor and every other key with an optional one; this
    // split is what makes id the only required member.
    ticket.id = reader.integer(u"id");
    ticket.number = reader.optionalInteger(u"number");
    ticket.subject = reader.optionalString(u"subject");
    ticket.status = reader.optionalInteger(u"status");
    ticket.state = reader.optionalInteger(u"state");
    ticket.preview = reader.optionalString(u"preview");
    ticket.created_at = reader.optionalString(u"created_at");
    ticket.last_reply_at = reader.optionalString(u"last_reply_at");
    ticket.threads_count = reader.optionalInteger(u"threads_count");
    ticket.client = reader.optionalString(u"client");
    ticket.courriel = reader.optionalString(u"courriel");
    ticket.boite = reader.optionalString(u"boite");
    // The reads above return plain values. The outcome, ticket or error, comes only from finish,
    // which receives the fully filled ticket.
    return reader.finish(std::move(ticket));
}
