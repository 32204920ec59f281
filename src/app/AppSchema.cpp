#include "app/AppSchema.h"

#include "model/CheckSample.h"
#include "model/Credential.h"
#include "model/Site.h"
#include "model/SiteGroup.h"

store::Schema appSchema()
{
    return store::Schema(QStringLiteral("1.0.0"),
                         {
                             &SiteGroup::entity(),
                             &Site::entity(),
                             &CheckSample::entity(),
                             &Credential::entity(),
                             // Next, in this order: MesureSociale, DevSite, DevDomaine, DomaineGere, Fournisseur.
                         });
}
