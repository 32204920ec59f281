/*
 * Declares how a development domain is persisted: the entity names the "DevDomaine" table and maps
 * its four fields, and the constructor fills three of them, leaving hebergeurNom empty.
 */
#include "dev/DevDomaine.h"

const store::Entity& DevDomaine::entity()
{
    // Built once, on the first call, and shared by every later call.
    static const store::Entity entity =
        store::Entity::of<DevDomaine>("DevDomaine",
                                      {
                                          store::field("nom", &DevDomaine::nom),
                                          store::field("notes", &DevDomaine::notes),
                                          store::field("ordre", &DevDomaine::ordre),
                                          store::field("hebergeurNom", &DevDomaine::hebergeurNom),
                                      });
    return entity;
}

DevDomaine::DevDomaine(const QString& nom, const QString& notes, qint64 ordre)
    : nom(nom)
    , notes(notes)
    , ordre(ordre)
{ }
