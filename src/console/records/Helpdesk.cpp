/*
 * Identifies a mailbox by its installation and number, and decodes it with every key required. It
 * hashes all six fields, the same ones the defaulted equality compares, so equal records hash
 * alike.
 */
#include "console/records/Helpdesk.h"

#include "platform/text/json/JsonReader.h"

#include <QHashFunctions>

QString Helpdesk::id() const
{
    // For example, installation "shop" and mailbox 4 give "shop#4", the tag ChoixBoite gives that
    // mailbox's segment.
    return instance + QLatin1Char('#') + QString::number(boite_id);
}

Result<Helpdesk> Helpdesk::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    Helpdesk helpdesk;
    helpdesk.instance = reader.string(u"instance");
    helpdesk.boite_id = reader.integer(u"boite_id");
    helpdesk.boite = reader.string(u"boite");
    helpdesk.courriel = reader.string(u"courriel");
    helpdesk.domaine = reader.string(u"domaine");
    helpdesk.conversations = reader.integer(u"conversations");
    return reader.finish(std::move(helpdesk));
}

size_t qHash(const Helpdesk& helpdesk, size_t seed)
{
    return qHashMulti(seed,
                      helpdesk.instance,
                      helpdesk.boite_id,
                      helpdesk.boite,
                      helpdesk.courriel,
                      helpdesk.domaine,
                      helpdesk.conversations);
}
