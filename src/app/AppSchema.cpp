/*
 * Builds the store schema for the app: a version string plus the list of entity descriptions the
 * store manages. The four model entities come first, then the placeholder entities from
 * ReservedModel.
 */
#include "app/AppSchema.h"

#include "app/ReservedModel.h"
#include "model/CheckSample.h"
#include "model/Credential.h"
#include "model/Site.h"
#include "model/SiteGroup.h"

store::Schema appSchema()
{
    // The list holds the address of each entity's description.
    return store::Schema(QStringLiteral("1.0.0"),
                         {
                             &SiteGroup::entity(),
                             &Site::entity(),
                             &CheckSample::entity(),
                             &Credential::entity(),
                             // Each subsystem below puts its model in place of its reserved table.
                             &reserved::MesureSociale::entity(),
                             &reserved::DevSite::entity(),
                             &reserved::DevDomaine::entity(),
                             &reserved::DomaineGere::entity(),
                             &reserved::Fournisseur::entity(),
                         });
}
