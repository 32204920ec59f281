/*
 * Builds the sheet that adds a development site, either to a domain picked from the existing ones
 * or to a new one typed in, and mirrors every edit into the AjoutSiteDev form held in m_form. Each
 * edit, and each change of the live domain query, ends in rafraichir, which works out from the
 * form whether the picker row, the new-domain field and Save are shown or enabled. The picker is
 * refilled from the domain query whenever that query changes. The form preselects a domain only
 * once, on the first showing. Saving hands the form the current domains and all sites, then closes
 * the sheet.
 */
#include "dev/ecrans/FeuilleAjoutSiteDev.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "model/AppSettings.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The child widgets start with no parent; once they are added to the sheet's layouts below, the
// sheet becomes their parent and owns them.
FeuilleAjoutSiteDev::FeuilleAjoutSiteDev(store::ModelContext& context, QWidget* parent)
    : FeuilleDev(parent)
    , m_context(context)
    , m_tousLesSites(new store::LiveQuery<DevSite>(context, {}, this))
    , m_domaines(new store::LiveQuery<DevDomaine>(context, {}, this))
    , m_ligneChoix(new QWidget)
    , m_choix(new QComboBox)
    , m_nouveauDomaine(new QLineEdit)
    , m_nom(new QLineEdit)
    , m_url(new QLineEdit)
    , m_enregistrer(new QPushButton)
{
    setObjectName(QStringLiteral("feuilleAjoutSiteDev"));
    setMinimumWidth(400);
    const Language language = AppSettings::shared().language();
    // colonneTitree sets the sheet's layout, so it has to run before any widget is added to it.
    QVBoxLayout* colonne = colonneTitree(ajoutSiteDev::titre(language));

    auto* ligneChoix = new QHBoxLayout(m_ligneChoix);
    ligneChoix->setContentsMargins(0, 0, 0, 0);
    ligneChoix->addWidget(themed::plainLabel(ajoutSiteDev::domaine(language), Theme::text(), 1.0, QFont::Normal));
    m_choix->setObjectName(QStringLiteral("domainePicker"));
    m_choix->setAccessibleName(ajoutSiteDev::domaine(language));
    m_choix->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_choix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ligneChoix->addWidget(m_choix);
    ligneChoix->addStretch(1);
    colonne->addWidget(m_ligneChoix);

    m_nouveauDomaine->setObjectName(QStringLiteral("nouveauDomaineField"));
    m_nouveauDomaine->setAccessibleName(ajoutSiteDev::domaine(language));
    m_nouveauDomaine->setPlaceholderText(ajoutSiteDev::exempleDomaine());
    m_nouveauDomaine->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhUrlCharactersOnly);
    colonne->addWidget(m_nouveauDomaine);
    ajouterChampsSite(*colonne, *m_nom, *m_url);
    QPushButton* annuler = ajouterBoutons(*colonne, *m_enregistrer);

    // activated fires only when the user makes a choice, not when rafraichir calls
    // setCurrentIndex, so selecting an entry from code never writes back into the form.
    connect(m_choix, &QComboBox::activated, this, [this](int index) {
        m_form.domaine = m_choix->itemData(index).toString();
        rafraichir();
    });
    connect(m_nouveauDomaine, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_form.nouveauDomaine = texte;
        rafraichir();
    });
    connect(m_nom, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_form.nom = texte;
        rafraichir();
    });
    // The address only updates the form; unlike the other fields, changing it does not refresh the
    // sheet.
    connect(m_url, &QLineEdit::textChanged, this, [this](const QString& texte) { m_form.url = texte; });
    // The picker is rebuilt first, because clear() drops the current entry; rafraichir then
    // selects the entry again and recomputes what is shown against the new list.
    connect(m_domaines, &store::LiveQueryBase::changed, this, [this] {
        remplirChoix();
        rafraichir();
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enregistrer, &QPushButton::clicked, this, &FeuilleAjoutSiteDev::enregistrer);
    // Filling and refreshing here means the sheet is already consistent before it is first shown.
    remplirChoix();
    rafraichir();
}

FeuilleAjoutSiteDev::~FeuilleAjoutSiteDev() = default;

QList<DevDomaine*> FeuilleAjoutSiteDev::domaines() const
{
    return m_domaines->results();
}

void FeuilleAjoutSiteDev::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Preselection waits until the first show, and the flag stops a later show from overwriting a
    // choice the user has already made.
    if (!m_preselectionne) {
        m_preselectionne = true;
        m_form.preselectionner(domaines());
        rafraichir();
    }
}

void FeuilleAjoutSiteDev::remplirChoix()
{
    // Each separator goes at the current end of the list, so entries and separators keep the order
    // in which ajoutSiteDev::choix returns them.
    m_choix->clear();
    for (const ChoixDomaineDev& choix : ajoutSiteDev::choix(domaines(), AppSettings::shared().language())) {
        if (choix.sorte == ChoixDomaineDev::Sorte::separateur) {
            m_choix->insertSeparator(m_choix->count());
        } else {
            m_choix->addItem(choix.texte, choix.valeur);
        }
    }
}

void FeuilleAjoutSiteDev::rafraichir()
{
    const QList<DevDomaine*> liste = domaines();
    // With no domain at all, the whole picker row is hidden.
    m_ligneChoix->setVisible(!liste.isEmpty());
    const bool champ = m_form.champNouveauDomaine(liste);
    // The old visibility is read before it is changed. isVisibleTo(this) ignores whether the sheet
    // itself is shown, so the comparison also works before the first show.
    const bool change = m_nouveauDomaine->isVisibleTo(this) != champ;
    m_nouveauDomaine->setVisible(champ);
    // The entry of the chosen value; a name no record bears any more (deleted meanwhile) shows no entry.
    m_choix->setCurrentIndex(m_form.domaine.isEmpty() ? -1 : m_choix->findData(m_form.domaine));
    m_enregistrer->setEnabled(m_form.peutEnregistrer(liste));
    // The sheet is resized only when the new-domain field appears or disappears, not on every
    // keystroke.
    if (change) {
        adjustSize();
    }
}

void FeuilleAjoutSiteDev::enregistrer()
{
    // This repeats the Save button's rule, because enregistrer is public and can be called without
    // the button.
    if (!m_form.peutEnregistrer(domaines())) {
        return;
    }
    (void)m_form.ajouter(m_context, domaines(), m_tousLesSites->results());
    accept(); // closes whatever the store answered: a refusal is on the failure banner, the records kept
}
