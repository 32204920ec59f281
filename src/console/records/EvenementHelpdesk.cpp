/*
 * Turns a helpdesk event into display pieces: a label, symbol name and colour by kind, and a
 * relative time of receipt. It also decodes the event from JSON. The overloads without arguments
 * forward the current interface language or the current UTC time. Tests can pin results through
 * the overloads with arguments.
 */
#include "console/records/EvenementHelpdesk.h"

#include "model/AppSettings.h"
#include "platform/text/dates/Dates.h"
#include "platform/text/dates/RelativeDateFormat.h"
#include "platform/text/json/JsonReader.h"
#include "platform/ui/theme/Theme.h"

EvenementHelpdesk::Libelle EvenementHelpdesk::libelle(Language language) const
{
    // Kinds are compared exactly and case-sensitively; any other spelling takes the generic branch
    // at the end.
    if (evenement == QLatin1String("conversation.created")) {
        return {pick(language,
                     QStringLiteral("Nouvelle demande"),
                     QStringLiteral("New request"),
                     QStringLiteral("Nueva solicitud"),
                     QStringLiteral("Neue Anfrage")),
                QStringLiteral("envelope.badge.fill"),
                Theme::amber()};
    }
    if (evenement == QLatin1String("customer.replied")) {
        return {pick(language,
                     QStringLiteral("Réponse du client"),
                     QStringLiteral("Customer replied"),
                     QStringLiteral("Respuesta del cliente"),
                     QStringLiteral("Kunde hat geantwortet")),
                QStringLiteral("arrowshape.turn.up.left.fill"),
                Theme::sky()};
    }
    if (evenement == QLatin1String("user.replied")) {
        return {pick(language,
                     QStringLiteral("Réponse envoyée"),
                     QStringLiteral("Reply sent"),
                     QStringLiteral("Respuesta enviada"),
                     QStringLiteral("Antwort gesendet")),
                QStringLiteral("arrowshape.turn.up.right.fill"),
                Theme::ok()};
    }
    if (evenement == QLatin1String("conversation.status_changed")) {
        return {pick(language,
                     QStringLiteral("Changement d'état"),
                     QStringLiteral("Status changed"),
                     QStringLiteral("Cambio de estado"),
                     QStringLiteral("Status geändert")),
                QStringLiteral("flag.fill"),
                Theme::secondaryText()};
    }
    // An unknown kind keeps its raw text and gets the generic bell symbol in the secondary colour.
    return {evenement, QStringLiteral("bell.fill"), Theme::secondaryText()};
}

EvenementHelpdesk::Libelle EvenementHelpdesk::libelle() const
{
    return libelle(AppSettings::shared().language());
}

QString EvenementHelpdesk::quand(const QDateTime& maintenant) const
{
    // An absent receipt time gives an empty string.
    if (!recu_le) {
        return QString();
    }
    // A time that fails to parse also gives an empty string, so callers cannot tell it from an
    // absent one.
    const std::optional<QDateTime> recu = dates::parseInternetDateTime(*recu_le);
    if (!recu) {
        return QString();
    }
    // The system's locale, not the interface language: the relative time reads as the desktop writes dates.
    return relativeDateFormat::shortStyle(*recu, maintenant);
}

QString EvenementHelpdesk::quand() const
{
    // UTC keeps the reference independent of the local time-zone setting.
    return quand(QDateTime::currentDateTimeUtc());
}

Result<EvenementHelpdesk> EvenementHelpdesk::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    EvenementHelpdesk evenement;
    evenement.id = reader.integer(u"id");
    evenement.recu_le = reader.optionalString(u"recu_le");
    evenement.emis_le = reader.optionalString(u"emis_le");
    evenement.instance = reader.optionalString(u"instance");
    // The kind and the seen flag use the required readers, unlike the optional fields around them.
    // A record missing either fails as a whole.
    evenement.evenement = reader.string(u"evenement");
    evenement.conversation_id = reader.optionalInteger(u"conversation_id");
    evenement.numero = reader.optionalInteger(u"numero");
    evenement.boite_id = reader.optionalInteger(u"boite_id");
    evenement.sujet = reader.optionalString(u"sujet");
    evenement.client = reader.optionalString(u"client");
    evenement.statut = reader.optionalInteger(u"statut");
    evenement.apercu = reader.optionalString(u"apercu");
    evenement.origine = reader.optionalString(u"origine");
    evenement.langue = reader.optionalString(u"langue");
    evenement.url = reader.optionalString(u"url");
    // The boolean reader must succeed here; the member's false default only applies before
    // decoding.
    evenement.vu = reader.boolean(u"vu");
    return reader.finish(std::move(evenement));
}
