#pragma once

#include "model/Language.h"

#include <QDateTime>
#include <QList>
#include <QString>

class DomaineGere;
class Fournisseur;

namespace store
{
class ModelContext;
}

/// The add-domain sheet's form: what is typed and chosen, the host choices and the save.
struct AjoutDomaine
{
    QString nom;
    QDateTime date; // the end date, a year after the sheet opened unless picked
    bool auto_ = false;
    QString hebergeur; // a provider's name; empty for "—"

    /// The form as the sheet opens at `now` with the host `hebergeurParDefaut` (may be empty).
    static AjoutDomaine initial(const QString& hebergeurParDefaut, const QDateTime& now);

    /// Without a host yet, the first of `hebergeurs` (or still none); a host given stays, listed or not.
    void preselectionner(const QList<Fournisseur*>& hebergeurs);

    /// The name without spaces and tabs at either end.
    QString nomNettoye() const;
    /// A name is typed.
    bool peutEnregistrer() const;

    /// Inserts the domain after every other (`ordre` one above the largest, 0 for the first), saves and
    /// re-plans the reminders, whether the store took the save or not. Null when no name is typed.
    DomaineGere* ajouter(store::ModelContext& context) const;
};

namespace ajoutDomaine
{
QString titre(Language language);
/// The name field's placeholder, the same in every language.
QString exemple();
QString annuler(Language language);
QString enregistrer(Language language);
} // namespace ajoutDomaine
