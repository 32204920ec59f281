#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

class DevDomaine;
class DevSite;

namespace store
{
class ModelContext;
}

/// One entry of the add-site sheet's domain picker: a domain, the separator, or the new-domain entry.
struct ChoixDomaineDev
{
    enum class Sorte {
        domaine,
        separateur,
        nouveau,
    };
    Sorte sorte = Sorte::domaine;
    QString texte;  // shown, as plain text
    QString valeur; // the domain's name, or the new-domain tag
};

/// The add-site sheet's form: the picked or typed domain, the site's name and address, and the save.
struct AjoutSiteDev
{
    QString domaine; // the picker's value: a domain's name, or nouveauTag()
    QString nouveauDomaine;
    QString nom;
    QString url;

    /// U+0001 followed by "nouveau": the new-domain entry's value, which no domain name takes.
    static QString nouveauTag();

    /// The domain the site will be filed under: the picked one, or the typed one trimmed of white space and
    /// line breaks when there is no domain or the new-domain entry is chosen.
    QString domaineRetenu(const QList<DevDomaine*>& domaines) const;
    /// Both a domain and a name (untrimmed: a single space is a name).
    bool peutEnregistrer(const QList<DevDomaine*>& domaines) const;
    /// The typed-domain field is shown.
    bool champNouveauDomaine(const QList<DevDomaine*>& domaines) const;
    /// An empty choice becomes the first domain in domain order (stays empty without domains).
    void preselectionner(const QList<DevDomaine*>& domaines);

    /// Files the site under the record of the domain's exact name, else under the first record bearing it in
    /// another case, else under a new domain record; inserts the site in state to do after the other sites of
    /// its domain, and saves once. Nothing is written when it cannot be saved. Returns whether records were
    /// inserted; the outcome of the save is the store's (logged, shown by the failure banner).
    bool ajouter(store::ModelContext& context, const QList<DevDomaine*>& domaines, const QList<DevSite*>& sites) const;
};

namespace ajoutSiteDev
{
/// The domains by ordre ascending, equal orders in the given order.
QList<DevDomaine*> domainesOrdonnes(const QList<DevDomaine*>& domaines);
/// The picker's entries: each domain, a separator, the new-domain entry.
QList<ChoixDomaineDev> choix(const QList<DevDomaine*>& domaines, Language language);

QString titre(Language language);
QString domaine(Language language);
QString nom(Language language);
QString annuler(Language language);
QString enregistrer(Language language);
/// The typed-domain field's prompt, the same in every language.
QString exempleDomaine();
/// The address field's label, the same in every language.
QString adresse();
} // namespace ajoutSiteDev
