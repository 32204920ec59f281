/*
 * Builds the store's schema at version "1.0.0" from the entity descriptions of nine model types,
 * passed by address in one fixed list. The header states that the tables are made in this order,
 * so a new model is appended to this list.
 */
#include "app/startup/AppSchema.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "vault/social/MesureSociale.h"

store::Schema appSchema()
{
    return store::Schema(QStringLiteral("1.0.0"),
                         {
                             &SiteGroup::entity(),
                             &Site::entity(),
                             &CheckSample::entity(),
                             &Credential::entity(),
                             &MesureSociale::entity(),
                             &DevSite::entity(),
                             &DevDomaine::entity(),
                             &DomaineGere::entity(),
                             &Fournisseur::entity(),
                         });
}
