/*
 * Builds the domain page's add-site sheet with the name and address it is given. Each keystroke,
 * Save and Cancel is reported through the Actions callbacks, and each callback is checked before
 * it is called. Save is enabled only while the name is not empty.
 */
#include "dev/ecrans/FeuilleAjoutSiteDomaine.h"

#include "dev/ecrans/AjoutSiteDev.h"
#include "model/AppSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FeuilleAjoutSiteDomaine::FeuilleAjoutSiteDomaine(const QString& nom,
                                                 const QString& url,
                                                 Actions actions,
                                                 QWidget* parent)
    : FeuilleDev(parent)
    , m_actions(std::move(actions))
    , m_nom(new QLineEdit(nom))
    , m_url(new QLineEdit(url))
    , m_enregistrer(new QPushButton)
{
    setObjectName(QStringLiteral("feuilleAjoutSiteDomaine"));
    setMinimumWidth(380);
    QVBoxLayout* colonne = colonneTitree(ajoutSiteDev::titre(AppSettings::shared().language()));
    ajouterChampsSite(*colonne, *m_nom, *m_url);
    QPushButton* annuler = ajouterBoutons(*colonne, *m_enregistrer);

    // One handler serves both fields: it updates Save, then passes both current texts to the page
    // so the page can keep them.
    const auto saisie = [this] {
        rafraichir();
        if (m_actions.saisie) {
            m_actions.saisie(m_nom->text(), m_url->text());
        }
    };
    connect(m_nom, &QLineEdit::textChanged, this, saisie);
    connect(m_url, &QLineEdit::textChanged, this, saisie);
    // Only this button calls annuler. A close through Esc goes straight to reject() and calls no
    // action, so the page keeps its texts.
    connect(annuler, &QPushButton::clicked, this, [this] {
        if (m_actions.annuler) {
            m_actions.annuler();
        }
        reject();
    });
    connect(m_enregistrer, &QPushButton::clicked, this, &FeuilleAjoutSiteDomaine::enregistrer);
    rafraichir();
}

void FeuilleAjoutSiteDomaine::enregistrer()
{
    // Neither text is trimmed: a name of spaces is a name, an empty address is accepted.
    if (m_nom->text().isEmpty()) {
        return;
    }
    if (m_actions.enregistrer) {
        m_actions.enregistrer(m_nom->text(), m_url->text());
    }
    // The sheet is accepted only after the page has been given the site.
    accept();
}

void FeuilleAjoutSiteDomaine::rafraichir()
{
    m_enregistrer->setEnabled(!m_nom->text().isEmpty());
}
