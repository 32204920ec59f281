/*
 * Gives a directory account a composite identity, a role colour, and a JSON decoder with every
 * field required.
 */
#include "console/records/Personne.h"

#include "platform/text/Text.h"
#include "platform/text/json/JsonReader.h"
#include "platform/ui/theme/Theme.h"

QString Personne::id() const
{
    // For example, "a", "7" and "b" give "a|7|b"; an account whose email changes gets a new id.
    return site + QLatin1Char('|') + identifiant + QLatin1Char('|') + courriel;
}

ThemeColor Personne::teinte() const
{
    // Lowercasing lets "Administrator" match "admin"; matches are substrings, so "shop_client"
    // counts as a client.
    const QString role = text::lowercased(statut);
    const auto holds = [&role](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (role.contains(QLatin1String(word))) {
                return true;
            }
        }
        return false;
    };
    // The first match wins: "admin" also covers "administrator".
    if (holds({"admin"})) {
        return Theme::down();
    }
    if (holds({"editor", "author", "recruteur"})) {
        return Theme::amber();
    }
    if (holds({"client"})) {
        return Theme::sky();
    }
    if (holds({"membre", "subscriber", "candidat"})) {
        return Theme::horizon();
    }
    // An empty status or an unmatched role falls back to the secondary text colour.
    return Theme::secondaryText();
}

Result<Personne> Personne::fromJson(const QJsonValue& value)
{
    JsonReader reader = JsonReader::forValue(value);
    Personne personne;
    personne.source = reader.string(u"source");
    personne.site = reader.string(u"site");
    personne.identifiant = reader.string(u"identifiant");
    personne.nom = reader.string(u"nom");
    personne.courriel = reader.string(u"courriel");
    personne.statut = reader.string(u"statut");
    personne.inscrit = reader.string(u"inscrit");
    personne.abonne = reader.boolean(u"abonne");
    personne.service = reader.boolean(u"service");
    return reader.finish(std::move(personne));
}
