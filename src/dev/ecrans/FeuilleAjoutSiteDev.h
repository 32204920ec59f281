#pragma once

#include "dev/ecrans/AjoutSiteDev.h"
#include "dev/ecrans/FeuilleDev.h"

class DevDomaine;
class DevSite;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace store
{
class ModelContext;
template <typename M>
class LiveQuery;
} // namespace store

// The sheet that adds a development site: an existing domain picked or a new one typed, the site's name and
// address. "Enregistrer" files it after the domain's other sites, saves and closes; "Annuler" writes nothing.
class FeuilleAjoutSiteDev : public FeuilleDev
{
    Q_OBJECT

public:
    explicit FeuilleAjoutSiteDev(store::ModelContext& context, QWidget* parent = nullptr);
    ~FeuilleAjoutSiteDev() override;

    const AjoutSiteDev& form() const
    {
        return m_form;
    }

    void enregistrer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void remplirChoix();
    void rafraichir();
    QList<DevDomaine*> domaines() const;

    store::ModelContext& m_context;
    store::LiveQuery<DevSite>* m_tousLesSites;
    store::LiveQuery<DevDomaine>* m_domaines;
    AjoutSiteDev m_form;
    bool m_preselectionne = false;
    QWidget* m_ligneChoix;
    QComboBox* m_choix;
    QLineEdit* m_nouveauDomaine;
    QLineEdit* m_nom;
    QLineEdit* m_url;
    QPushButton* m_enregistrer;
};
