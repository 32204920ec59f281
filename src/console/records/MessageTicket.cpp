/*
 * Derives an author name and a plain-text body from a helpdesk message, and decodes it from JSON
 * with only id required.
 */
#include "console/records/MessageTicket.h"

#include "platform/text/Text.h"
#include "platform/text/json/JsonReader.h"

#include <QRegularExpression>
#include <QStringList>

QString MessageTicket::auteur() const
{
    // An absent, zero or negative user id marks a customer's message, whose author is left empty.
    if (!created_by_user_id || *created_by_user_id < 1) {
        return QString();
    }
    QStringList noms;
    if (agent_prenom) {
        noms.append(*agent_prenom);
    }
    if (agent_nom) {
        noms.append(*agent_nom);
    }
    // An agent with neither name also gives empty; one name alone gets no stray space.
    return noms.join(QLatin1Char(' '));
}

QString MessageTicket::texte() const
{
    QString texte = body.value_or(QString());
    // Only these three lowercase spellings become line breaks; "<BR>" is dropped later as a plain
    // tag.
    texte.replace(QLatin1String("<br>"), QLatin1String("\n"));
    texte.replace(QLatin1String("<br/>"), QLatin1String("\n"));
    texte.replace(QLatin1String("<br />"), QLatin1String("\n"));
    // The closing tag carries the paragraph break; the opening "<p>" is removed by the tag pattern
    // below.
    texte.replace(QLatin1String("</p>"), QLatin1String("\n\n"));
    static const QRegularExpression balise(QStringLiteral("<[^>]+>"));
    // Tags are stripped before entities are decoded, so an escaped "&lt;b&gt;" survives as the
    // visible text "<b>".
    texte.remove(balise);
    // "&amp;" goes before the others, so "&amp;lt;" ends as "<".
    texte.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    texte.replace(QLatin1String("&amp;"), QLatin1String("&"));
    texte.replace(QLatin1String("&lt;"), QLatin1String("<"));
    texte.replace(QLatin1String("&gt;"), QLatin1String(">"));
    texte.replace(QLatin1String("&#039;"), QLatin1String("'"));
    texte.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Trailing paragraph breaks from the last "</p>" and leading blank space are trimmed here.
    return text::trimmingWhiteSpaceAndLineBreaks(texte);
}

Result<MessageTicket> MessageTicket::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    MessageTicket message;
    message.id = reader.integer(u"id");
    message.type = reader.optionalInteger(u"type");
    message.body = reader.optionalString(u"body");
    message.created_at = reader.optionalString(u"created_at");
    message.created_by_user_id = reader.optionalInteger(u"created_by_user_id");
    message.agent_prenom = reader.optionalString(u"agent_prenom");
    message.agent_nom = reader.optionalString(u"agent_nom");
    return reader.finish(std::move(message));
}
