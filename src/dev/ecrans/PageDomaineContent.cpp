/*
 * Prepares the data and edits behind a development domain's page. sites, fiche, hebergeursDeclares
 * and etatEnLigne filter or match records that the caller passes in. entreesHebergeur builds a
 * menu model whose actions capture raw pointers to the domain record and the model context, so
 * both must outlive the menu. ajouterSite inserts a new DevSite ordered after the domain's
 * existing sites. Every write is followed by VRN_ENREGISTRER, whose result is discarded.
 */
#include "dev/ecrans/PageDomaineContent.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace developpement
{
// Without a domain every site is kept. Sorting example: (1, "z"), (2, "b"), (1, "a") comes out as
// "a", "z", "b". Sites with equal order and name keep their input order.
QList<DevSite*> sites(const QList<DevSite*>& tous, const std::optional<QString>& domaine)
{
    QList<DevSite*> siens;
    for (DevSite* site : tous) {
        if (!domaine || text::equal(site->domaine, *domaine)) {
            siens.append(site);
        }
    }
    std::stable_sort(siens.begin(), siens.end(), [](const DevSite* a, const DevSite* b) {
        if (a->ordre != b->ordre) {
            return a->ordre < b->ordre;
        }
        return text::lessThan(a->nom, b->nom);
    });
    return siens;
}

DevDomaine* fiche(const QList<DevDomaine*>& domaines, const std::optional<QString>& domaine)
{
    // With no domain given, the result is null at once; the list is not searched.
    if (!domaine) {
        return nullptr;
    }
    for (DevDomaine* each : domaines) {
        if (text::equal(each->nom, *domaine)) {
            return each;
        }
    }
    return nullptr;
}

QList<Fournisseur*> hebergeursDeclares(const QList<Fournisseur*>& fournisseurs)
{
    QList<Fournisseur*> hebergeurs;
    for (Fournisseur* fournisseur : fournisseurs) {
        // Only the provider's own flag decides, and the input order is kept.
        if (fournisseur->estHebergeur()) {
            hebergeurs.append(fournisseur);
        }
    }
    return hebergeurs;
}

SiteStatus etatEnLigne(const DevSite& site, const QList<Site*>& supervises)
{
    // Only the schemes and the slashes at either end go: a www label, a port or a path keeps it apart.
    QString cible = site.url;
    cible.remove(u"https://"_s, Qt::CaseSensitive);
    cible.remove(u"http://"_s, Qt::CaseSensitive);
    cible = text::lowercased(text::trimmingCharacters(cible, u"/"));
    for (const Site* supervise : supervises) {
        if (text::equal(text::lowercased(supervise->host()), cible)) {
            return supervise->status();
        }
    }
    return SiteStatus::unknown;
}

// The entry keeps the default kind, choix; sections, separators and submenus are set up by hand.
ChoixHebergeur choix(const QString& titre, const QString& symbole, bool coche, std::function<void()> action)
{
    ChoixHebergeur entree;
    entree.titre = titre;
    entree.symbole = symbole;
    entree.coche = coche;
    entree.action = std::move(action);
    return entree;
}

QList<ChoixHebergeur> entreesHebergeur(DevDomaine& fiche,
                                       const QString& hote,
                                       const QList<Fournisseur*>& fournisseurs,
                                       store::ModelContext& context,
                                       Language language)
{
    DevDomaine* domaine = &fiche; // the context keeps it allocated, even removed
    store::ModelContext* base = &context;
    QList<ChoixHebergeur> entrees;

    // While a host is declared this entry reads None: choosing it falls back on the managed domain's host.
    const QString automatique =
        hote.isEmpty() || !fiche.hebergeurNom.isEmpty()
            ? pick(language, u"Aucun"_s, u"None"_s, u"Ninguno"_s, u"Keiner"_s)
            : pick(language, u"Automatique (%1)"_s, u"Automatic (%1)"_s, u"Automático (%1)"_s, u"Automatisch (%1)"_s)
                  .arg(hote);
    // This entry is ticked whenever no host name is stored. With host "X" and nothing stored, it
    // reads "Automatic (X)".
    entrees.append(choix(automatique, QString(), fiche.hebergeurNom.isEmpty(), [domaine, base] {
        domaine->hebergeurNom.clear();
        (void)VRN_ENREGISTRER(*base);
    }));

    const QList<Fournisseur*> declares = hebergeursDeclares(fournisseurs);
    // The section title is added only when at least one host is declared.
    if (!declares.isEmpty()) {
        ChoixHebergeur section;
        section.sorte = ChoixHebergeur::Sorte::section;
        section.titre = declaresDansGestion(language);
        entrees.append(section);
        for (const Fournisseur* fournisseur : declares) {
            // The lambda captures the name as a copy, not the provider. The tick compares it
            // exactly with the stored name.
            const QString nom = fournisseur->nom;
            entrees.append(
                choix(nom, fournisseur->symbole(), text::equal(fiche.hebergeurNom, nom), [domaine, base, nom] {
                    domaine->hebergeurNom = nom;
                    (void)VRN_ENREGISTRER(*base);
                }));
        }
    }

    // The separator is always added, even when no catalogue submenu follows it.
    ChoixHebergeur separateur;
    separateur.sorte = ChoixHebergeur::Sorte::separateur;
    entrees.append(separateur);

    for (const CatalogueFournisseurs::Famille& famille : CatalogueFournisseurs::hebergeursParFamille()) {
        ChoixHebergeur sousMenu;
        sousMenu.sorte = ChoixHebergeur::Sorte::sousMenu;
        sousMenu.titre = categorieFournisseur::titre(famille.categorie, language);
        for (const ModeleFournisseur& modele : famille.modeles) {
            // The comparison ignores case, so a catalogue model is hidden when a declared host
            // bears its name in any case. This check is looser than the exact comparison used for
            // ticks.
            const bool dejaDeclare = std::any_of(declares.cbegin(), declares.cend(), [&modele](const Fournisseur* f) {
                return text::equalIgnoringCase(f->nom, modele.nom);
            });
            if (dejaDeclare) {
                continue;
            }
            // The lambda copies the model and the provider list as they were when the menu was
            // built. declarer runs only on click, and the name it returns becomes the stored host.
            sousMenu.entrees.append(choix(modele.nom, modele.symbole, false, [domaine, base, modele, fournisseurs] {
                domaine->hebergeurNom = CatalogueFournisseurs::declarer(modele, fournisseurs, *base);
                (void)VRN_ENREGISTRER(*base);
            }));
        }
        // Families whose models are all declared already are left out, not shown as empty
        // submenus.
        if (!sousMenu.entrees.isEmpty()) {
            entrees.append(sousMenu);
        }
    }
    return entrees;
}

// Gaps are kept. Orders 0, 4 and 2 give 5; an empty list gives 0.
qint64 ordreNouveauSite(const QList<DevSite*>& sites)
{
    if (sites.isEmpty()) {
        return 0;
    }
    return (*std::max_element(sites.cbegin(),
                              sites.cend(),
                              [](const DevSite* a, const DevSite* b) { return a->ordre < b->ordre; }))
               ->ordre
           + 1;
}

DevSite* ajouterSite(store::ModelContext& context,
                     const QString& domaine,
                     const QString& nom,
                     const QString& url,
                     const QList<DevSite*>& sites)
{
    // Only an empty name is refused. The address and the domain are not checked.
    if (nom.isEmpty()) {
        return nullptr;
    }
    // The order comes from the list passed in, so the caller must pass the domain's own sites for
    // the new one to sort last.
    DevSite* site = context.insert(
        std::make_unique<DevSite>(nom, url, domaine, EtatChantier::aFaire, QString(), ordreNouveauSite(sites)));
    (void)VRN_ENREGISTRER(context); // a refusal is logged and shown by the banner; the site stays
    return site;
}

QString hebergeur(Language language)
{
    return pick(language, u"Hébergeur"_s, u"Host"_s, u"Proveedor de alojamiento"_s, u"Hoster"_s);
}

QString notesDomaine(Language language)
{
    return pick(language, u"Notes du domaine"_s, u"Domain notes"_s, u"Notas del dominio"_s, u"Domain-Notizen"_s);
}

QString inviteNotesDomaine(Language language)
{
    return pick(language,
                u"Hébergement, DNS, chantiers transverses… ce qui ne se rattache à aucun site en particulier."_s,
                u"Hosting, DNS, cross-cutting work… whatever belongs to no single site."_s,
                u"Alojamiento, DNS, trabajos transversales… lo que no pertenece a un sitio concreto."_s,
                u"Hosting, DNS, übergreifende Arbeiten … was zu keiner einzelnen Website gehört."_s);
}

// The title of the declared-hosts section in entreesHebergeur.
QString declaresDansGestion(Language language)
{
    return pick(language,
                u"Déclarés dans Gestion"_s,
                u"Declared in Management"_s,
                u"Declarados en Gestión"_s,
                u"In Verwaltung angelegt"_s);
}

} // namespace developpement
