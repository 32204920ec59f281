/*
 * Holds the add-site sheet's form logic and its texts. The picker's value either names a domain or
 * carries the new-domain tag, and domaineRetenu resolves it against the typed field;
 * peutEnregistrer, champNouveauDomaine and ajouter all rely on that. preselectionner fills an
 * empty choice from domainesOrdonnes, which choix also uses to order the picker, so the
 * preselected domain is the picker's first entry. ajouter reuses or creates the domain record,
 * inserts the site after its domain's other sites and saves once. The remaining functions return
 * the sheet's labels for a language.
 */
#include "dev/ecrans/AjoutSiteDev.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "dev/ecrans/DeveloppementContent.h"
#include "dev/ecrans/PageDomaineContent.h"
#include "model/Enregistrer.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString AjoutSiteDev::nouveauTag()
{
    // Built anew on each call; callers compare it by value, so every call's result matches the
    // picker's stored value.
    return QChar(0x0001) + u"nouveau"_s;
}

QString AjoutSiteDev::domaineRetenu(const QList<DevDomaine*>& domaines) const
{
    // With no domains the picker may still hold a stale name or the tag, so the typed field wins
    // then. For example, no domains and domaine "a.com" give the trimmed nouveauDomaine.
    if (!domaines.isEmpty() && domaine != nouveauTag()) {
        return domaine;
    }
    // Only a typed value is trimmed; a picked name is returned exactly as stored.
    return text::trimmingWhiteSpaceAndLineBreaks(nouveauDomaine);
}

bool AjoutSiteDev::peutEnregistrer(const QList<DevDomaine*>& domaines) const
{
    return !nom.isEmpty() && !domaineRetenu(domaines).isEmpty();
}

bool AjoutSiteDev::champNouveauDomaine(const QList<DevDomaine*>& domaines) const
{
    return domaines.isEmpty() || domaine == nouveauTag();
}

void AjoutSiteDev::preselectionner(const QList<DevDomaine*>& domaines)
{
    // A choice already made, including the new-domain tag, is kept, so calling this again never
    // overrides the user's pick.
    if (!domaine.isEmpty()) {
        return;
    }
    const QList<DevDomaine*> ordonnes = ajoutSiteDev::domainesOrdonnes(domaines);
    // Example: domains "b" with ordre 3 and "a" with ordre 1 preselect "a".
    domaine = ordonnes.isEmpty() ? QString() : ordonnes.first()->nom;
}

bool AjoutSiteDev::ajouter(store::ModelContext& context,
                           const QList<DevDomaine*>& domaines,
                           const QList<DevSite*>& sites) const
{
    QString retenu = domaineRetenu(domaines);
    // These are the same checks as peutEnregistrer. Returning here, before any insert, leaves the
    // context untouched.
    if (retenu.isEmpty() || nom.isEmpty()) {
        return false;
    }
    // The record of that exact name first: a domain picked in the list stays the one picked even when another
    // record differs from it only in letter case. A typed name then matches a record in any case.
    auto existant = std::find_if(domaines.cbegin(), domaines.cend(), [&retenu](const DevDomaine* fiche) {
        return text::equal(fiche->nom, retenu);
    });
    if (existant == domaines.cend()) {
        existant = std::find_if(domaines.cbegin(), domaines.cend(), [&retenu](const DevDomaine* fiche) {
            return text::equalIgnoringCase(fiche->nom, retenu);
        });
    }
    if (existant != domaines.cend()) {
        retenu = (*existant)->nom; // filed under the name as stored
    } else {
        // A new domain goes after the highest ordre: ordres 0, 4 and 2 give 5. With no domains at
        // all it starts at 0.
        qint64 ordre = 0;
        if (!domaines.isEmpty()) {
            ordre = (*std::max_element(domaines.cbegin(),
                                       domaines.cend(),
                                       [](const DevDomaine* a, const DevDomaine* b) { return a->ordre < b->ordre; }))
                        ->ordre
                    + 1;
        }
        context.insert(std::make_unique<DevDomaine>(retenu, QString(), ordre));
    }
    // sitesDuDomaine matches names exactly, so passing the stored spelling set above places the
    // site after that record's existing sites.
    const qint64 ordre = developpement::ordreNouveauSite(developpement::sitesDuDomaine(sites, retenu));
    context.insert(std::make_unique<DevSite>(nom, url, retenu, EtatChantier::aFaire, QString(), ordre));
    (void)VRN_ENREGISTRER(context); // a refusal is logged and shown by the banner; the records stay
    // True once both inserts are made, whatever VRN_ENREGISTRER reports.
    return true;
}

namespace ajoutSiteDev
{
QList<DevDomaine*> domainesOrdonnes(const QList<DevDomaine*>& domaines)
{
    // Sorts a copy of the pointer list, so the caller's list keeps its order. stable_sort keeps
    // domains with equal ordre in their input order.
    QList<DevDomaine*> ordonnes = domaines;
    std::stable_sort(ordonnes.begin(), ordonnes.end(), [](const DevDomaine* a, const DevDomaine* b) {
        return a->ordre < b->ordre;
    });
    return ordonnes;
}

QList<ChoixDomaineDev> choix(const QList<DevDomaine*>& domaines, Language language)
{
    QList<ChoixDomaineDev> entrees;
    for (const DevDomaine* fiche : domainesOrdonnes(domaines)) {
        // Text and value are both the domain's name, so a picked entry's value is exactly what
        // domaineRetenu returns for it.
        entrees.append({ChoixDomaineDev::Sorte::domaine, fiche->nom, fiche->nom});
    }
    // The separator and the new-domain entry are appended even when there are no domains.
    entrees.append({ChoixDomaineDev::Sorte::separateur, QString(), QString()});
    entrees.append({ChoixDomaineDev::Sorte::nouveau,
                    pick(language, u"Nouveau domaine…"_s, u"New domain…"_s, u"Nuevo dominio…"_s, u"Neue Domain…"_s),
                    AjoutSiteDev::nouveauTag()});
    return entrees;
}

QString titre(Language language)
{
    return pick(language, u"Ajouter un site"_s, u"Add a site"_s, u"Añadir un sitio"_s, u"Website hinzufügen"_s);
}

QString domaine(Language language)
{
    return pick(language, u"Domaine"_s, u"Domain"_s, u"Dominio"_s, u"Domain"_s);
}

QString nom(Language language)
{
    return pick(language, u"Nom"_s, u"Name"_s, u"Nombre"_s, u"Name"_s);
}

QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}

QString enregistrer(Language language)
{
    return pick(language, u"Enregistrer"_s, u"Save"_s, u"Guardar"_s, u"Sichern"_s);
}

QString exempleDomaine()
{
    return u"example.com"_s;
}

QString adresse()
{
    return u"https://…"_s;
}
} // namespace ajoutSiteDev
