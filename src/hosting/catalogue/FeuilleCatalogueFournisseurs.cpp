/*
 * Shows the provider catalogue as a modal sheet. The constructor builds, once, one widget per
 * family and one CelluleCatalogueBouton per catalogue entry; after that they are only shown,
 * hidden or updated. Each edit of the search or of the other provider's name, and each store
 * change that touches providers, runs rafraichir. It recomputes the content through
 * ChoixFournisseur and maps it back onto the prebuilt widgets by category and by exact entry name.
 * A click on a cell or on "Ajouter" goes to creer or ajouterAutre, whose fermer callback accepts
 * the dialog. Each cell paints its own panel, tinted pictogram tile, elided name and check mark,
 * and sizes itself from the name's font metrics.
 */
#include "hosting/catalogue/FeuilleCatalogueFournisseurs.h"

#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "platform/ui/typography/TextStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
// Pixel metrics shared by the cell's sizeHint and its paintEvent. Changing one without the other
// puts the name outside the space the cell asked for.
constexpr int celluleMarge = 8;
constexpr int celluleEcart = 9;
constexpr int celluleTuile = 30;
constexpr int celluleTuileRayon = 8;
// The tile's backdrop is the entry's colour at 14% opacity, under the pictogram drawn in the full
// colour.
constexpr qreal celluleTuileFond = 0.14;
constexpr int celluleRayon = 10;
// Opacities multiply. A pressed cell that is not present paints at 1.0 × 0.7.
constexpr qreal cellulePresenteOpacite = 0.5;
constexpr qreal celluleEnfonceeOpacite = 0.7;
// The narrowest column AdaptiveGridLayout keeps before it drops to fewer columns.
constexpr int catalogueColonneMin = 165;
constexpr int catalogueGrilleEcart = 10;
// Bounds on the scroll area's height. The sheet's layout sets them as minimum and maximum below.
constexpr int catalogueDefilementMin = 260;
constexpr int catalogueDefilementMax = 440;

// Used by both the size computation and the painting, so measured and drawn widths agree.
QFont celluleNomFont()
{
    return textstyle::font(TextStyle::callout, QFont::Medium);
}

// The check mark's square box, derived from the caption text size.
int celluleCoche()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
}

// The scroll area opens as tall as it may be; the sheet's layout keeps it between its two bounds.
class CatalogueDefilement : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        // The width comes from QScrollArea and the height is the maximum, so the area starts at
        // its tallest and the maximum height caps it.
        return QSize(QScrollArea::sizeHint().width(), catalogueDefilementMax);
    }
};
} // namespace

CelluleCatalogueBouton::CelluleCatalogueBouton(const ModeleFournisseur& modele, QWidget* parent)
    : QAbstractButton(parent)
    , m_cellule{modele, false, modele.url}
{
    setObjectName(QStringLiteral("celluleCatalogue"));
    setText(modele.nom);
    setToolTip(modele.url);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CelluleCatalogueBouton::setCellule(const CelluleCatalogue& cellule)
{
    m_cellule = cellule;
    setToolTip(cellule.infobulle);
    // A present entry is disabled, so its clicked signal never reaches creer.
    setEnabled(!cellule.present);
    update();
}

qreal CelluleCatalogueBouton::opacite() const
{
    return m_cellule.present ? cellulePresenteOpacite : 1.0;
}

QSize CelluleCatalogueBouton::sizeHint() const
{
    const QFontMetrics metrics(celluleNomFont());
    // With a name n pixels wide and a check box c: 8·2 + 30 + 9 + n + 9 + c = 64 + n + c. Space
    // for the check mark is always reserved, present or not.
    const int largeur = 2 * celluleMarge + celluleTuile + celluleEcart + metrics.horizontalAdvance(m_cellule.modele.nom)
                        + celluleEcart + celluleCoche();
    return {largeur, 2 * celluleMarge + std::max(celluleTuile, metrics.height())};
}

QSize CelluleCatalogueBouton::minimumSizeHint() const
{
    // The cell can shrink down to its tile and margins. Any narrower name is elided when painted.
    return {2 * celluleMarge + celluleTuile, sizeHint().height()};
}

void CelluleCatalogueBouton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pressed state further dims the cell's current opacity.
    painter.setOpacity(isDown() ? opacite() * celluleEnfonceeOpacite : opacite());
    // A half-pixel inset puts the centred 1-pixel stroke on whole pixels inside the widget.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shapes::panel(painter,
                  cadre,
                  celluleRayon,
                  Theme::panel().resolved(this),
                  Theme::panelStroke().resolved(this),
                  1,
                  shapes::Border::centred);

    // The six-digit colour string becomes a fixed theme colour, used for both the tile backdrop
    // and the pictogram.
    const QColor teinte = ThemeColor::fixed(m_cellule.modele.couleur).resolved(this);
    const QRectF tuile(celluleMarge, (height() - celluleTuile) / 2.0, celluleTuile, celluleTuile);
    shapes::panel(painter, tuile, celluleTuileRayon, shapes::withOpacity(teinte, celluleTuileFond));
    // The pictogram box comes from the callout text size and is centred on the tile.
    const int boite = symbols::boxFor(textstyle::pixelSize(TextStyle::callout));
    symbols::paint(painter,
                   QRectF(tuile.center() - QPointF(boite / 2.0, boite / 2.0), QSizeF(boite, boite)),
                   m_cellule.modele.symbole,
                   teinte);

    // The name's right edge moves left by the check mark and one gap when the entry is present, so
    // the name is elided earlier.
    int droite = width() - celluleMarge;
    if (m_cellule.present) {
        const int coche = celluleCoche();
        symbols::paint(painter,
                       QRectF(droite - coche, (height() - coche) / 2.0, coche, coche),
                       QStringLiteral("checkmark.circle.fill"),
                       Theme::ok().resolved(this));
        droite -= coche + celluleEcart;
    }
    const int gauche = celluleMarge + celluleTuile + celluleEcart;
    const QFont police = celluleNomFont();
    painter.setFont(police);
    painter.setPen(Theme::text().resolved(this));
    // The name is elided on the right to exactly the width between tile and right edge.
    const QString nom = QFontMetrics(police).elidedText(m_cellule.modele.nom, Qt::ElideRight, droite - gauche);
    painter.drawText(QRectF(gauche, 0, droite - gauche, height()), Qt::AlignLeft | Qt::AlignVCenter, nom);
}

FeuilleCatalogueFournisseurs::FeuilleCatalogueFournisseurs(store::ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_recherche(new QLineEdit)
    , m_autreNom(new QLineEdit)
    , m_autreURL(new QLineEdit)
    , m_ajouter(new QPushButton)
{
    setObjectName(QStringLiteral("feuilleCatalogueFournisseurs"));
    setModal(true);
    setMinimumWidth(640);
    const Language language = AppSettings::shared().language();
    setWindowTitle(choixFournisseur::titre(language));
    // Both creation paths end in accept(); only "Annuler" rejects.
    m_choix.fermer = [this] {
        accept();
    };

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(14);
    QLabel* titre = themed::plainLabel(choixFournisseur::titre(language), Theme::text(), 1.0, QFont::Bold);
    titre->setObjectName(QStringLiteral("titreLabel"));
    titre->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    colonne->addWidget(titre);
    QLabel* explication =
        themed::plainLabel(choixFournisseur::explication(language), Theme::secondaryText(), 1.0, QFont::Normal);
    explication->setObjectName(QStringLiteral("explicationLabel"));
    explication->setFont(textstyle::font(TextStyle::caption));
    explication->setWordWrap(true);
    colonne->addWidget(explication);

    m_recherche->setObjectName(QStringLiteral("rechercheField"));
    m_recherche->setPlaceholderText(choixFournisseur::rechercher(language));
    m_recherche->setClearButtonEnabled(true);
    colonne->addWidget(m_recherche);

    auto* familles = new QWidget;
    familles->setObjectName(QStringLiteral("famillesCatalogue"));
    auto* pile = new QVBoxLayout(familles);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    // Every family and every cell is created here, once. rafraichir never creates or deletes
    // widgets.
    for (const CategorieFournisseur categorie : categorieFournisseur::allCases) {
        auto* famille = new QWidget;
        auto* section = new QVBoxLayout(famille);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(12);
        QLabel* titreFamille = themed::plainLabel(categorieFournisseur::titre(categorie, language),
                                                  Theme::secondaryText(),
                                                  1.0,
                                                  QFont::DemiBold);
        titreFamille->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
        section->addWidget(titreFamille);
        auto* grille = new QWidget;
        auto* cases =
            new AdaptiveGridLayout(catalogueColonneMin, catalogueGrilleEcart, catalogueGrilleEcart, Qt::AlignHCenter);
        grille->setLayout(cases);
        for (const ModeleFournisseur& modele : CatalogueFournisseurs::tous()) {
            if (modele.categorie != categorie) {
                continue;
            }
            auto* cellule = new CelluleCatalogueBouton(modele);
            // The entry is captured by value, so each lambda keeps its own copy after the loop
            // moves on.
            connect(cellule, &QAbstractButton::clicked, this, [this, modele] { m_choix.creer(modele, m_context); });
            cases->addWidget(cellule);
            // The map is keyed by the exact name, the key rafraichir uses to find a cell again.
            // Entry names are unique in the catalogue.
            m_cellules.insert(modele.nom, cellule);
        }
        section->addWidget(grille);
        pile->addWidget(famille);
        m_familles.insert(categorie, famille);
        m_titresFamille.insert(categorie, titreFamille);
    }
    // The stretch keeps the families at the top when the filtered content is shorter than the
    // scroll area.
    pile->addStretch(1);
    auto* defilement = new CatalogueDefilement;
    defilement->setObjectName(QStringLiteral("catalogueScroll"));
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical bar always shown, the grid's width stays the same whether or not the
    // filtered list overflows.
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defilement->setMinimumHeight(catalogueDefilementMin);
    defilement->setMaximumHeight(catalogueDefilementMax);
    defilement->setWidget(familles);
    familles->setAutoFillBackground(false); // the sheet paints the backdrop
    defilement->viewport()->setAutoFillBackground(false);
    colonne->addWidget(defilement);

    auto* trait = new QWidget;
    trait->setObjectName(QStringLiteral("separateur"));
    trait->setFixedHeight(1);
    themed::setBackground(*trait, Theme::panelStroke());
    colonne->addWidget(trait);

    QLabel* autre =
        themed::plainLabel(choixFournisseur::autreFournisseur(language), Theme::secondaryText(), 1.0, QFont::DemiBold);
    autre->setObjectName(QStringLiteral("autreFournisseurLabel"));
    autre->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
    colonne->addWidget(autre);
    auto* ligneAutre = new QHBoxLayout;
    ligneAutre->setSpacing(10);
    m_autreNom->setObjectName(QStringLiteral("autreNomField"));
    m_autreNom->setPlaceholderText(choixFournisseur::nom(language));
    m_autreURL->setObjectName(QStringLiteral("autreURLField"));
    m_autreURL->setPlaceholderText(choixFournisseur::exempleAdresse());
    m_autreURL->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    m_ajouter->setObjectName(QStringLiteral("ajouterButton"));
    m_ajouter->setText(choixFournisseur::ajouter(language));
    // Neither button is auto-default, so Return in a text field does not press "Ajouter".
    m_ajouter->setAutoDefault(false);
    ligneAutre->addWidget(m_autreNom, 1);
    ligneAutre->addWidget(m_autreURL, 1);
    ligneAutre->addWidget(m_ajouter);
    colonne->addLayout(ligneAutre);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto* annuler = new QPushButton(choixFournisseur::annuler(language));
    annuler->setObjectName(QStringLiteral("annulerButton"));
    annuler->setAutoDefault(false);
    boutons->addWidget(annuler);
    colonne->addLayout(boutons);
    colonne->addStretch(1); // a taller sheet keeps its content together at the top

    connect(m_recherche, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_choix.recherche = texte;
        rafraichir();
    });
    connect(m_autreNom, &QLineEdit::textChanged, this, [this](const QString& texte) {
        m_choix.autreNom = texte;
        rafraichir();
    });
    // The address does not decide whether "Ajouter" is enabled, so editing it triggers no refresh.
    connect(m_autreURL, &QLineEdit::textChanged, this, [this](const QString& texte) { m_choix.autreURL = texte; });
    connect(m_ajouter, &QPushButton::clicked, this, [this] { m_choix.ajouterAutre(m_context); });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // Inserts made by this sheet and by any other code reach rafraichir here, so cells dim as soon
    // as their provider exists.
    connect(&m_context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("Fournisseur"))) {
            rafraichir();
        }
    });
    // The first refresh sets the cells' state and the button before the sheet is shown.
    rafraichir();
    appliquerApparence();
}

CelluleCatalogueBouton* FeuilleCatalogueFournisseurs::cellule(const QString& nom) const
{
    // The lookup is exact and case-sensitive; it gives null for any other name.
    return m_cellules.value(nom, nullptr);
}

QLabel* FeuilleCatalogueFournisseurs::titreFamille(CategorieFournisseur categorie) const
{
    return m_titresFamille.value(categorie, nullptr);
}

void FeuilleCatalogueFournisseurs::rafraichir()
{
    // Providers are fetched on each refresh, unsaved inserts included, and the language is read
    // each time.
    m_contenu = m_choix.contenu(m_context.fetch<Fournisseur>(), AppSettings::shared().language());
    // Every cell starts as a candidate for hiding; each cell shown below is taken off that list.
    QList<CelluleCatalogueBouton*> cachees = m_cellules.values();
    for (QWidget* famille : std::as_const(m_familles)) {
        famille->setVisible(false);
    }
    for (const FamilleCatalogue& famille : std::as_const(m_contenu.familles)) {
        // The constructor created a widget for every category, so this lookup finds one for any
        // family in the content.
        m_familles.value(famille.categorie)->setVisible(true);
        for (const CelluleCatalogue& cellule : famille.cellules) {
            // Content cells come only from the catalogue, whose names all have a button in the
            // map.
            CelluleCatalogueBouton* bouton = m_cellules.value(cellule.modele.nom);
            bouton->setCellule(cellule);
            bouton->setVisible(true);
            cachees.removeOne(bouton);
        }
    }
    for (CelluleCatalogueBouton* bouton : std::as_const(cachees)) {
        bouton->setVisible(false);
    }
    // The button follows ajoutAutrePossible, so it stays disabled while the name is empty or
    // already present.
    m_ajouter->setEnabled(m_contenu.ajoutAutrePossible);
}

void FeuilleCatalogueFournisseurs::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The sheet paints its own backdrop in the night colour before the dialog's paint, since the
    // scroll area and its content do not fill theirs.
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void FeuilleCatalogueFournisseurs::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void FeuilleCatalogueFournisseurs::appliquerApparence()
{
    std::optional<Appearance> apparence;
    // A chosen scheme forces light or dark. With no scheme, the value stays empty and the sheet
    // follows the system.
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
