/*
 * Holds the add-domain sheet's form state and performs its save, plus the sheet's labels.
 * initial() starts the date one year ahead with the given default host, preselectionner fills an
 * empty host with the first one offered, and ajouter trims the name, places the new domain after
 * the highest order, saves and re-plans the deadline reminders.
 */
#include "hosting/domains/AjoutDomaine.h"

#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "hosting/providers/FournisseurContent.h"
#include "model/Enregistrer.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>

AjoutDomaine AjoutDomaine::initial(const QString& hebergeurParDefaut, const QDateTime& now)
{
    AjoutDomaine form;
    const QDateTime dansUnAn = now.addYears(1);
    // If the year ahead is an invalid date-time, the form starts on `now`.
    form.date = dansUnAn.isValid() ? dansUnAn : now;
    form.hebergeur = hebergeurParDefaut;
    return form;
}

void AjoutDomaine::preselectionner(const QList<Fournisseur*>& hebergeurs)
{
    // Only fills an empty host, so a default or the user's choice is kept.
    if (hebergeur.isEmpty() && !hebergeurs.isEmpty()) {
        hebergeur = hebergeurs.constFirst()->nom;
    }
}

QString AjoutDomaine::nomNettoye() const
{
    return text::trimmingWhiteSpace(nom);
}

bool AjoutDomaine::peutEnregistrer() const
{
    // A name made only of whitespace cannot be saved.
    return !nomNettoye().isEmpty();
}

DomaineGere* AjoutDomaine::ajouter(store::ModelContext& context) const
{
    // Returns null and inserts nothing when the name is empty.
    if (!peutEnregistrer()) {
        return nullptr;
    }
    const QList<DomaineGere*> domaines = context.fetch<DomaineGere>();
    qint64 ordre = 0;
    if (!domaines.isEmpty()) {
        const auto plusGrand = std::max_element(domaines.begin(), domaines.end(), [](const auto* a, const auto* b) {
            return a->ordre < b->ordre;
        });
        // One past the highest order: orders 0, 3 and 1 give 4; gaps are kept, and an empty list
        // gives 0.
        ordre = (*plusGrand)->ordre + 1;
    }
    auto domaine = std::make_unique<DomaineGere>(nomNettoye(), date, ordre, hebergeur);
    domaine->renouvelleAuto = auto_;
    DomaineGere* insere = context.insert(std::move(domaine));
    VRN_ENREGISTRER(context);
    // After saving, the reminders are rebuilt from every domain and provider in the context, the
    // new one included.
    Echeances::replanifier(context);
    return insere;
}

namespace ajoutDomaine
{
QString titre(Language language)
{
    return pageFournisseur::ajouterUnDomaine(language);
}

QString exemple()
{
    // The name field's sample text, the same in every language.
    return QStringLiteral("mon-domaine.fr");
}

QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}

QString enregistrer(Language language)
{
    return pick(language,
                QStringLiteral("Enregistrer"),
                QStringLiteral("Save"),
                QStringLiteral("Guardar"),
                QStringLiteral("Speichern"));
}
} // namespace ajoutDomaine
