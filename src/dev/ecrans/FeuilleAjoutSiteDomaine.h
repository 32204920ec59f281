#pragma once

#include "dev/ecrans/FeuilleDev.h"

#include <functional>

class QLineEdit;
class QPushButton;

// The domain page's own add-site sheet: a name and an address for a site of that domain. The texts belong to
// the page, which keeps them when the sheet is closed without Cancel or Save.
class FeuilleAjoutSiteDomaine : public FeuilleDev
{
    Q_OBJECT

public:
    struct Actions
    {
        /// A text changed: the page keeps it.
        std::function<void(const QString& nom, const QString& url)> saisie;
        /// "Enregistrer" with a name: the page adds the site and clears its texts.
        std::function<void(const QString& nom, const QString& url)> enregistrer;
        /// "Annuler": the page clears its texts.
        std::function<void()> annuler;
    };

    FeuilleAjoutSiteDomaine(const QString& nom, const QString& url, Actions actions, QWidget* parent = nullptr);

    void enregistrer();

private:
    void rafraichir();

    Actions m_actions;
    QLineEdit* m_nom;
    QLineEdit* m_url;
    QPushButton* m_enregistrer;
};
