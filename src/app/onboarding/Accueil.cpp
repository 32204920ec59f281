/*
 * Holds the first-run sheet's rules apart from its widgets: the start test, address completion,
 * the localised group name, the list of hosts, and demarrer. demarrer inserts a group, a site in
 * it and, when asked, a provider, then saves once. It does not repeat the start test, so callers
 * check peutDemarrer first, as OnboardingView does.
 */
#include "app/onboarding/Accueil.h"

#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

namespace accueil
{
bool peutDemarrer(const QString& nomSite, const QString& urlSite)
{
    // For example, "Blog" with "localhost" fails because there is no dot, and "Blog" with
    // "blog.fr" passes. The name is trimmed, but the address is tested as typed.
    return !text::trimmingWhiteSpace(nomSite).isEmpty() && urlSite.contains(QLatin1Char('.'));
}

QString adresseNormalisee(const QString& urlSite)
{
    const QString adresse = text::trimmingWhiteSpace(urlSite);
    // A scheme is recognised only in full: "httpbin.org" is a host name, and "HTTPS://" a scheme in capitals.
    if (adresse.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || adresse.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return adresse;
    }
    return QStringLiteral("https://") + adresse;
}

QString nomDuGroupe(Language language)
{
    return pick(language,
                QStringLiteral("Mes sites"),
                QStringLiteral("My sites"),
                QStringLiteral("Mis sitios"),
                QStringLiteral("Meine Websites"));
}

QList<ModeleFournisseur> hebergeurs()
{
    return CatalogueFournisseurs::hebergeurs();
}

Creation demarrer(store::ModelContext& context,
                  const QString& nomSite,
                  const QString& urlSite,
                  const QString& hebergeur,
                  Language language)
{
    Creation creation;
    // The group is inserted first because the site's constructor takes it as its group.
    creation.groupe = context.insert(std::make_unique<SiteGroup>(nomDuGroupe(language), 0, QStringLiteral("4da3ff")));
    creation.site = context.insert(std::make_unique<Site>(text::trimmingWhiteSpace(nomSite),
                                                          adresseNormalisee(urlSite),
                                                          QString(),
                                                          QString(),
                                                          QString(),
                                                          0,
                                                          200,
                                                          creation.groupe));
    // An empty value is the picker's "choose later" entry. A name the catalogue does not know also
    // leaves fournisseur null.
    if (!hebergeur.isEmpty()) {
        if (const std::optional<ModeleFournisseur> modele = CatalogueFournisseurs::modele(hebergeur)) {
            creation.fournisseur = context.insert(std::make_unique<Fournisseur>(modele->nom,
                                                                                modele->url,
                                                                                0,
                                                                                modele->symbole,
                                                                                modele->couleur,
                                                                                modele->estHebergeur,
                                                                                modele->cpanel));
        }
    }
    // Runs after every insert, so one save covers the group, the site and any provider.
    VRN_ENREGISTRER(context);
    return creation;
}
} // namespace accueil
