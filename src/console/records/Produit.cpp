/*
 * Decodes a product from JSON. The key "ID" is in capitals and required, and the other five are
 * optional. Price, stock and sales stay text as received, not numbers.
 */
#include "console/records/Produit.h"

#include "platform/text/json/JsonReader.h"

Result<Produit> Produit::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    Produit produit;
    produit.id = reader.integer(u"ID");
    produit.post_title = reader.optionalString(u"post_title");
    produit.post_status = reader.optionalString(u"post_status");
    produit.prix = reader.optionalString(u"prix");
    produit.stock = reader.optionalString(u"stock");
    produit.ventes = reader.optionalString(u"ventes");
    return reader.finish(std::move(produit));
}
