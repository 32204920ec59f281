/*
 * A modal dialog that adds one managed domain. The widgets write into an AjoutDomaine form as they
 * change, and the form decides whether saving is allowed and performs the insertion. The list of
 * hosts is fetched and filtered once, at construction. The first host is preselected only when the
 * dialog is first shown. The look follows the colour scheme chosen in the settings, or the desktop
 * palette when none is chosen.
 */
#include "hosting/domains/FeuilleAjoutDomaine.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/providers/Fournisseur.h"
#include "hosting/providers/FournisseurContent.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "platform/ui/typography/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

FeuilleAjoutDomaine::FeuilleAjoutDomaine(store::ModelContext& context,
                                         const QString& hebergeurParDefaut,
                                         std::function<QDateTime()> now,
                                         QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_form(AjoutDomaine::initial(hebergeurParDefaut, now ? now() : QDateTime::currentDateTime()))
    , m_hebergeurs(pageFournisseur::hebergeurs(context.fetch<Fournisseur>()))
    , m_nom(new QLineEdit)
    , m_hebergeur(new QComboBox)
    , m_date(new QDateEdit)
    , m_auto(new QCheckBox)
    , m_enregistrer(new QPushButton)
{
    setObjectName(QStringLiteral("feuilleAjoutDomaine"));
    setModal(true);
    setMinimumWidth(380);
    const Language language = AppSettings::shared().language();
    setWindowTitle(ajoutDomaine::titre(language));

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(14);
    QLabel* titre = themed::plainLabel(ajoutDomaine::titre(language), Theme::text(), 1.0, QFont::Bold);
    titre->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    colonne->addWidget(titre);

    m_nom->setObjectName(QStringLiteral("nomField"));
    m_nom->setPlaceholderText(ajoutDomaine::exemple());
    m_nom->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    colonne->addWidget(m_nom);

    auto* hebergement = new QHBoxLayout;
    hebergement->addWidget(
        themed::plainLabel(editionEcheance::hebergement(language), Theme::text(), 1.0, QFont::Normal));
    m_hebergeur->setObjectName(QStringLiteral("hebergeurPicker"));
    m_hebergeur->setAccessibleName(editionEcheance::hebergement(language));
    m_hebergeur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Index 0 is the no-host choice, so host i sits at combo index i + 1; the activated lambda and
    // rafraichir both rely on that offset.
    m_hebergeur->addItem(editionEcheance::aucunHebergeur());
    for (const Fournisseur* fournisseur : std::as_const(m_hebergeurs)) {
        m_hebergeur->addItem(fournisseur->nom);
    }
    hebergement->addWidget(m_hebergeur);
    hebergement->addStretch(1);
    colonne->addLayout(hebergement);

    auto* dateFin = new QHBoxLayout;
    dateFin->addWidget(themed::plainLabel(editionEcheance::dateDeFin(language), Theme::text(), 1.0, QFont::Normal));
    m_date->setObjectName(QStringLiteral("dateFinPicker"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale(language::rawValue(language)).dateFormat(QLocale::ShortFormat));
    m_date->setAccessibleName(editionEcheance::dateDeFin(language));
    // Shows only the local calendar day of the form's date; a picked day is later combined with
    // the form's current date through datePour.
    m_date->setDate(m_form.date.toLocalTime().date());
    dateFin->addWidget(m_date);
    dateFin->addStretch(1);
    colonne->addLayout(dateFin);

    m_auto->setObjectName(QStringLiteral("renouvellementAutoCheck"));
    m_auto->setText(editionEcheance::renouvellementAutomatique(language));
    colonne->addWidget(m_auto);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto* annuler = new QPushButton(ajoutDomaine::annuler(language));
    annuler->setObjectName(QStringLiteral("annulerButton"));
    annuler->setAutoDefault(false);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setText(ajoutDomaine::enregistrer(language));
    m_enregistrer->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_enregistrer);
    colonne->addLayout(boutons);

    // Each keystroke updates the form and refreshes the Save button, which needs a typed name.
    connect(m_nom, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_form.nom = texte;
        rafraichir();
    });
    connect(m_hebergeur, &QComboBox::activated, this, [this](int index) {
        // Example: with hosts A and B, index 2 yields B's name; index 0, or any index out of
        // range, yields empty text, meaning no host.
        m_form.hebergeur = index >= 1 && index <= m_hebergeurs.size() ? m_hebergeurs[index - 1]->nom : QString();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& jour) {
        m_form.date = editionEcheance::datePour(jour, m_form.date);
    });
    connect(m_auto, &QCheckBox::toggled, this, [this](bool coche) { m_form.auto_ = coche; });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enregistrer, &QPushButton::clicked, this, &FeuilleAjoutDomaine::enregistrer);
    // Sets the Save button and the host choice for the initial form before the first show.
    rafraichir();
    appliquerApparence();
}

void FeuilleAjoutDomaine::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Preselection runs once, on the first show and not in the constructor; later shows keep
    // whatever host is in the form.
    if (!m_preselectionne) {
        m_preselectionne = true;
        m_form.preselectionner(m_hebergeurs);
        rafraichir();
    }
}

void FeuilleAjoutDomaine::rafraichir()
{
    m_enregistrer->setEnabled(m_form.peutEnregistrer());
    // The choice carrying the host's name; a name no host bears stays chosen, showing no choice.
    int choisi = m_form.hebergeur.isEmpty() ? 0 : -1;
    // Stops at the first match: with hosts [A, X] and form host X, the loop yields 2, which is
    // index 1 plus one for the leading "—".
    for (qsizetype index = 0; choisi < 0 && index < m_hebergeurs.size(); ++index) {
        if (m_hebergeurs[index]->nom == m_form.hebergeur) {
            choisi = int(index) + 1;
        }
    }
    m_hebergeur->setCurrentIndex(choisi);
}

void FeuilleAjoutDomaine::enregistrer()
{
    // Checks the form again because enregistrer is public and can be called directly, not only
    // through the button.
    if (!m_form.peutEnregistrer()) {
        return;
    }
    // The returned domain is not used; accept() follows whatever the store did with the save.
    m_form.ajouter(m_context);
    accept();
}

void FeuilleAjoutDomaine::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Fills the whole dialog with the theme's night colour, resolved for this widget, before the
    // base class paints over it.
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void FeuilleAjoutDomaine::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void FeuilleAjoutDomaine::appliquerApparence()
{
    std::optional<Appearance> apparence;
    // A chosen scheme maps to a fixed appearance. Without one, apparence stays empty and apply
    // gets no appearance.
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
