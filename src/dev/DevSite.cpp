/*
 * Maps a development site to its persisted table and keeps its states: the overall state lives in
 * etatRaw and each device state in its own field, reached through champ. Readers decode the stored
 * numbers with etatChantier::fromStored, and both setters stamp majLe with the current UTC time.
 */
#include "dev/DevSite.h"

const store::Entity& DevSite::entity()
{
    // Built once, on the first call, and reused by every later call.
    static const store::Entity entity =
        store::Entity::of<DevSite>("DevSite",
                                   {
                                       store::field("nom", &DevSite::nom),
                                       store::field("url", &DevSite::url),
                                       store::field("domaine", &DevSite::domaine),
                                       store::field("etatRaw", &DevSite::etatRaw),
                                       store::field("notes", &DevSite::notes),
                                       store::field("ordre", &DevSite::ordre),
                                       store::field("majLe", &DevSite::majLe),
                                       store::field("etatTelephoneRaw", &DevSite::etatTelephoneRaw),
                                       store::field("etatTabletteRaw", &DevSite::etatTabletteRaw),
                                       store::field("etatOrdinateurRaw", &DevSite::etatOrdinateurRaw),
                                       store::field("etatTelephonePaysageRaw", &DevSite::etatTelephonePaysageRaw),
                                       store::field("etatTablettePortraitRaw", &DevSite::etatTablettePortraitRaw),
                                       store::field("fournisseurNom", &DevSite::fournisseurNom),
                                   });
    return entity;
}

// The state is kept as its raw number (termine becomes 2) and read back through
// etatChantier::fromStored.
DevSite::DevSite(const QString& nom,
                 const QString& url,
                 const QString& domaine,
                 EtatChantier etat,
                 const QString& notes,
                 qint64 ordre)
    : nom(nom)
    , url(url)
    , domaine(domaine)
    , etatRaw(qint64(etat))
    , notes(notes)
    , ordre(ordre)
{ }

EtatChantier DevSite::etat() const
{
    // A stored number outside 0 to 2 reads as aFaire rather than failing.
    return etatChantier::fromStored(etatRaw);
}

void DevSite::setEtat(EtatChantier etat)
{
    etatRaw = qint64(etat);
    majLe = QDateTime::currentDateTimeUtc();
}

EtatChantier DevSite::etat(AppareilSuivi appareil) const
{
    return etatChantier::fromStored(champ(appareil));
}

void DevSite::regler(EtatChantier etat, AppareilSuivi appareil)
{
    // champ returns a reference into the device's own field, so the five devices share this one
    // setter.
    champ(appareil) = qint64(etat);
    majLe = QDateTime::currentDateTimeUtc();
}

qint64& DevSite::champ(AppareilSuivi appareil)
{
    // The mutable overload reuses the const switch and removes const from its answer, so the
    // device-to-field mapping lives in one place.
    return const_cast<qint64&>(std::as_const(*this).champ(appareil));
}

const qint64& DevSite::champ(AppareilSuivi appareil) const
{
    // Every case but ordinateur returns inside the switch; ordinateur, and any value outside the
    // enumeration such as a cast raw 7, falls through to the computer field.
    switch (appareil) {
    case AppareilSuivi::telephone:
        return etatTelephoneRaw;
    case AppareilSuivi::tablette:
        return etatTabletteRaw;
    case AppareilSuivi::telephonePaysage:
        return etatTelephonePaysageRaw;
    case AppareilSuivi::tablettePortrait:
        return etatTablettePortraitRaw;
    case AppareilSuivi::ordinateur:
        break;
    }
    return etatOrdinateurRaw;
}
