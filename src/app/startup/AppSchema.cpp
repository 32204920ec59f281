#include "app/startup/AppSchema.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/DomaineGere.h"
#include "hosting/Fournisseur.h"
#include "model/CheckSample.h"
#include "model/Credential.h"
#include "model/Site.h"
#include "model/SiteGroup.h"
#include "vault/MesureSociale.h"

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
