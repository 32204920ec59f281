/*
 * Shows one WooCommerce shop's figures, latest orders and catalogue, fetched through Console. A
 * picker across the sites' shop domains appears unless the page was opened for a single domain.
 * The view keeps the picked key m_cle, the loaded lists and figures, an error and a loading flag,
 * and refresh redraws everything from them. Each showing runs apparaitre, which settles the
 * initial key and loads when nothing is loaded. Picking a segment or pressing the check button
 * runs charger, which ties each answer to the key it was requested for. While the console is not
 * configured, a ConsoleAbsente notice replaces the scroll area.
 */
#include "console/boutiques/BoutiquesView.h"

#include "console/Console.h"
#include "console/kit/ConsoleAbsente.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Spacings and paddings in pixels. The amount and price columns get minimum widths so their
// right-aligned figures line up from row to row.
constexpr int boutiquesBlockSpacing = 16;
constexpr int boutiquesRowSpacing = 10;
constexpr int boutiquesRowPadding = 9;
constexpr int boutiquesDotSize = 8;
constexpr int boutiquesAmountWidth = 96;
constexpr int boutiquesPriceWidth = 80;

// A whole row that clicks like a plain button: its labels let the presses through to it.
class BoutiquesLigneBouton : public QAbstractButton
{
public:
    explicit BoutiquesLigneBouton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The row's size comes from the layout installed on it, with the base class's hint used only
    // when no layout is set.
    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
    }

protected:
    // QAbstractButton's paintEvent is pure virtual, so it must be overridden. The row itself draws
    // nothing, and its labels, dot and badges do all the drawing.
    void paintEvent(QPaintEvent*) override { }
};

// The order's state as a filled dot.
class BoutiquesPastille : public QWidget
{
public:
    explicit BoutiquesPastille(ThemeColor teinte)
        : m_teinte(std::move(teinte))
    {
        setFixedSize(boutiquesDotSize, boutiquesDotSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_teinte.resolved(this));
        painter.drawEllipse(rect());
    }

private:
    ThemeColor m_teinte;
};

// Takes items from the front until the layout is empty, deleting each item's widget and then the
// item. Stretches and nested layouts have no widget, and deleting a null pointer does nothing.
void boutiquesVider(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QLabel* boutiquesSymbole(const QString& nom, const ThemeColor& teinte)
{
    auto* label = new QLabel;
    themed::setSymbol(*label, nom, teinte, textstyle::pixelSize(TextStyle::caption));
    return label;
}

QLabel* boutiquesTexte(const QString& texte, const ThemeColor& teinte, TextStyle style)
{
    QLabel* label = themed::plainLabel(texte, teinte, 1.0, QFont::Normal);
    label->setFont(textstyle::font(style));
    return label;
}

// The figures' font. Qt 6.4 offers no switch to tabular digits: the application's font as it is.
QFont boutiquesChiffres(TextStyle style, std::optional<QFont::Weight> poids = std::nullopt)
{
    return textstyle::font(style, poids);
}

QWidget* boutiquesSeparateur()
{
    auto* ligne = new QFrame;
    ligne->setObjectName(QStringLiteral("separateur"));
    ligne->setFixedHeight(1);
    themed::setBackground(*ligne, Theme::panelStroke());
    return ligne;
}

QLabel* boutiquesEnTete(const QString& texte)
{
    QLabel* label = themed::plainLabel(texte, Theme::text(), 1.0, QFont::DemiBold);
    label->setFont(textstyle::font(TextStyle::headline));
    return label;
}
} // namespace

// m_sites queries every site with no filter and is parented to the view. It feeds the picker, the
// initial key and the admin addresses.
BoutiquesView::BoutiquesView(std::optional<QString> domaine, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_domaine(std::move(domaine))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("boutiquesView"));
    const Language language = AppSettings::shared().language();
    m_sites = new store::LiveQuery<Site>(m_environment.context, {}, this);

    auto* content = new QWidget;
    auto* pile = new QVBoxLayout(content);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    // The notice and the scroll area share one column, and refresh shows exactly one of them,
    // depending on whether the console is configured.
    m_absente = new ConsoleAbsente(m_environment.ouvrirReglages);
    pile->addWidget(m_absente, 1);

    m_defilement = new QScrollArea;
    m_defilement->setObjectName(QStringLiteral("boutiquesDefilement"));
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_defilement->viewport()->setAutoFillBackground(false);
    // construireContenu creates every member that refresh touches, so it has to run before the
    // first refresh at the end of this constructor.
    m_defilement->setWidget(construireContenu());
    m_defilement->widget()->setAutoFillBackground(false);
    pile->addWidget(m_defilement, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(
        titrePage(content, titre(), QStringLiteral("cart.fill"), Theme::ok(), boutiques::textes(language).info));

    connect(m_sites, &store::LiveQueryBase::changed, this, &BoutiquesView::refresh);
    connect(&m_environment.console, &Console::changed, this, &BoutiquesView::refresh);
    // Of all settings, only the console address leads to a refresh.
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::consoleURL) {
            refresh(); // the address decides between the content and the notice
        }
    });
    refresh();
}

BoutiquesView::~BoutiquesView() = default;

QString BoutiquesView::titre() const
{
    return boutiques::titre(m_domaine, AppSettings::shared().language());
}

QList<Site*> BoutiquesView::sites() const
{
    return m_sites->results();
}

QWidget* BoutiquesView::construireContenu()
{
    const boutiques::Textes textes = boutiques::textes(AppSettings::shared().language());
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("boutiquesContenu"));
    auto* colonne = new QVBoxLayout(contenu); // the default padding on every side
    colonne->setSpacing(boutiquesBlockSpacing);

    auto* entete = new QHBoxLayout;
    m_segments = new QWidget;
    m_segments->setObjectName(QStringLiteral("shopPicker"));
    m_segments->setMaximumWidth(pickerMaximumWidth);
    m_segmentsLigne = new QHBoxLayout(m_segments);
    m_segmentsLigne->setContentsMargins(0, 0, 0, 0);
    m_segmentsLigne->setSpacing(0);
    m_groupe = new QButtonGroup(this);
    m_groupe->setExclusive(true);
    // Button ids are indexes into m_segmentsAffiches, as set in remplirSegments. The bound check
    // guards against an id from a list that has since been replaced.
    connect(m_groupe, &QButtonGroup::idClicked, this, [this](int index) {
        if (index >= 0 && index < m_segmentsAffiches.size()) {
            choisir(m_segmentsAffiches.at(index).cle);
        }
    });
    // A page opened for one domain never shows the picker; its key comes from that domain alone.
    m_segments->setVisible(!m_domaine.has_value());
    entete->addWidget(m_segments);
    entete->addStretch(1);
    m_verifier = new QPushButton(textes.verifier);
    m_verifier->setObjectName(QStringLiteral("reloadButton"));
    themed::follow(*m_verifier, [this] {
        m_verifier->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"), Theme::sky().resolved(m_verifier), 16));
    });
    // The load runs detached. refresh disables this button while m_chargement is set.
    connect(m_verifier, &QPushButton::clicked, this, [this] { async::detach(charger()); });
    entete->addWidget(m_verifier);
    colonne->addLayout(entete);

    m_erreurLigne = new QLabel;
    m_erreurLigne->setObjectName(QStringLiteral("errorLabel"));
    m_erreurLigne->setTextFormat(Qt::PlainText); // the server's text, never drawn as HTML
    m_erreurLigne->setWordWrap(true);
    m_erreurLigne->setFont(textstyle::font(TextStyle::caption));
    themed::setTextColour(*m_erreurLigne, Theme::down());
    auto* ligneErreur = new QWidget;
    ligneErreur->setObjectName(QStringLiteral("errorRow"));
    auto* rangErreur = new QHBoxLayout(ligneErreur);
    rangErreur->setContentsMargins(0, 0, 0, 0);
    rangErreur->setSpacing(4);
    rangErreur->addWidget(boutiquesSymbole(QStringLiteral("exclamationmark.triangle.fill"), Theme::down()),
                          0,
                          Qt::AlignTop);
    rangErreur->addWidget(m_erreurLigne, 1);
    colonne->addWidget(ligneErreur);

    m_spinner = busy::centredRow(QStringLiteral("loadingSpinner"));
    colonne->addWidget(m_spinner);

    m_tuiles = new QWidget;
    m_tuiles->setObjectName(QStringLiteral("tiles"));
    // The grid installs itself on m_tuiles through its parent argument, and refresh refills it
    // through m_tuiles->layout().
    new AdaptiveGridLayout(tileMinimumWidth, tileSpacing, tileSpacing, Qt::AlignLeft, m_tuiles);
    colonne->addWidget(m_tuiles);

    colonne->addWidget(boutiquesEnTete(textes.derniereCommandes));
    auto* commandes = new QWidget;
    m_lignesCommandes = new QVBoxLayout(commandes);
    m_lignesCommandes->setContentsMargins(0, 0, 0, 0);
    m_lignesCommandes->setSpacing(0);
    auto* carteCommandes = new CardBackground(commandes);
    carteCommandes->setObjectName(QStringLiteral("ordersCard"));
    colonne->addWidget(carteCommandes);

    colonne->addWidget(boutiquesEnTete(textes.catalogue));
    auto* produits = new QWidget;
    m_lignesProduits = new QVBoxLayout(produits);
    m_lignesProduits->setContentsMargins(0, 0, 0, 0);
    m_lignesProduits->setSpacing(0);
    auto* carteProduits = new CardBackground(produits);
    carteProduits->setObjectName(QStringLiteral("productsCard"));
    colonne->addWidget(carteProduits);
    colonne->addStretch(1);
    return contenu;
}

void BoutiquesView::remplirSegments()
{
    const QList<boutiques::Segment> segments = boutiques::segments(sites());
    // The buttons are rebuilt only when the segment list changed or the row is empty. On the first
    // pass both lists are empty and compare equal, so the second test is what forces that first
    // build.
    if (segments != m_segmentsAffiches || m_segmentsLigne->isEmpty()) {
        // Each button is removed from the group before boutiquesVider deletes it.
        for (QAbstractButton* bouton : m_groupe->buttons()) {
            m_groupe->removeButton(bouton);
        }
        boutiquesVider(m_segmentsLigne);
        m_segmentsAffiches = segments;
        for (qsizetype index = 0; index < segments.size(); ++index) {
            auto* bouton = new QToolButton;
            bouton->setText(segments.at(index).libelle);
            bouton->setCheckable(true);
            bouton->setToolButtonStyle(Qt::ToolButtonTextOnly);
            bouton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            m_groupe->addButton(bouton, int(index));
            m_segmentsLigne->addWidget(bouton);
        }
    }
    // The checked state is reapplied on every refresh. No button is checked when m_cle matches no
    // segment, for example when it is empty.
    for (qsizetype index = 0; index < m_segmentsAffiches.size(); ++index) {
        m_groupe->button(int(index))->setChecked(m_segmentsAffiches.at(index).cle == m_cle);
    }
}

// Orders are rebuilt on every refresh. m_aucuneCommande is reset because boutiquesVider has just
// deleted the label it pointed to.
void BoutiquesView::remplirCommandes()
{
    const Language language = AppSettings::shared().language();
    boutiquesVider(m_lignesCommandes);
    m_aucuneCommande = nullptr;
    // With no orders, the card stays empty during a load, so that "no orders" is not claimed
    // before the answer arrives.
    if (m_commandes.isEmpty()) {
        if (!m_chargement) {
            m_aucuneCommande =
                boutiquesTexte(boutiques::textes(language).aucuneCommande, Theme::secondaryText(), TextStyle::callout);
            m_aucuneCommande->setObjectName(QStringLiteral("noOrders"));
            m_aucuneCommande->setContentsMargins(0, 10, 0, 10);
            m_lignesCommandes->addWidget(m_aucuneCommande);
        }
        return;
    }
    for (const boutiques::LigneCommande& ligne : boutiques::lignesCommandes(m_commandes, language)) {
        auto* bouton = new BoutiquesLigneBouton;
        bouton->setObjectName(QStringLiteral("orderRow"));
        bouton->setProperty("post", ligne.id);
        auto* rang = new QHBoxLayout(bouton);
        rang->setContentsMargins(0, boutiquesRowPadding, 0, boutiquesRowPadding);
        rang->setSpacing(boutiquesRowSpacing);
        rang->addWidget(new BoutiquesPastille(ligne.etat.teinte), 0, Qt::AlignVCenter);
        QLabel* numero = boutiquesTexte(ligne.numero, Theme::secondaryText(), TextStyle::caption);
        // The order number uses the system fixed-width font at the caption pixel size, so numbers
        // of equal length line up.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(textstyle::pixelSize(TextStyle::caption));
        numero->setFont(mono);
        rang->addWidget(numero);
        rang->addWidget(boutiquesTexte(ligne.client, Theme::text(), TextStyle::body));
        rang->addStretch(1);
        auto* badge = new TagBadge(ligne.etat.libelle, ligne.etat.teinte);
        rang->addWidget(badge);
        QLabel* montant = boutiquesTexte(ligne.montant, Theme::text(), TextStyle::callout);
        montant->setFont(boutiquesChiffres(TextStyle::callout, QFont::DemiBold));
        montant->setMinimumWidth(boutiquesAmountWidth);
        montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rang->addWidget(montant);
        QLabel* date = boutiquesTexte(ligne.date, Theme::secondaryText(), TextStyle::caption2);
        date->setFont(boutiquesChiffres(TextStyle::caption2));
        rang->addWidget(date);
        rang->addWidget(boutiquesSymbole(QStringLiteral("arrow.up.forward.circle"), Theme::sky()));
        // Only the id is captured. The shop comes from m_cle at click time, which
        // changerDeBoutique keeps in step with the rows shown.
        connect(bouton, &QAbstractButton::clicked, this, [this, id = ligne.id] { ouvrirAdmin(id); });
        m_lignesCommandes->addWidget(bouton);
        if (ligne.separateur) {
            m_lignesCommandes->addWidget(boutiquesSeparateur());
        }
    }
}

void BoutiquesView::remplirProduits()
{
    // Unlike the orders card, the catalogue has no empty-state text: with no products the card is
    // simply empty.
    boutiquesVider(m_lignesProduits);
    for (const boutiques::LigneProduit& ligne :
         boutiques::lignesProduits(m_produits, AppSettings::shared().language())) {
        auto* bouton = new BoutiquesLigneBouton;
        bouton->setObjectName(QStringLiteral("productRow"));
        bouton->setProperty("post", ligne.id);
        auto* rang = new QHBoxLayout(bouton);
        rang->setContentsMargins(0, boutiquesRowPadding, 0, boutiquesRowPadding);
        rang->setSpacing(boutiquesRowSpacing);
        rang->addWidget(boutiquesSymbole(QStringLiteral("tag.fill"), Theme::horizon()));
        rang->addWidget(boutiquesTexte(ligne.titre, Theme::text(), TextStyle::body));
        if (ligne.brouillon) {
            auto* brouillon = new TagBadge(*ligne.brouillon, Theme::amber());
            brouillon->setObjectName(QStringLiteral("draftBadge"));
            rang->addWidget(brouillon);
        }
        rang->addStretch(1);
        if (ligne.ventes) {
            auto* ventes = new TagBadge(*ligne.ventes, Theme::ok());
            ventes->setObjectName(QStringLiteral("salesBadge"));
            rang->addWidget(ventes);
        }
        QLabel* prix = boutiquesTexte(ligne.prix, Theme::text(), TextStyle::callout);
        prix->setFont(boutiquesChiffres(TextStyle::callout, QFont::DemiBold));
        prix->setMinimumWidth(boutiquesPriceWidth);
        prix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rang->addWidget(prix);
        rang->addWidget(boutiquesSymbole(QStringLiteral("arrow.up.forward.circle"), Theme::sky()));
        connect(bouton, &QAbstractButton::clicked, this, [this, id = ligne.id] { ouvrirAdmin(id); });
        m_lignesProduits->addWidget(bouton);
        if (ligne.separateur) {
            m_lignesProduits->addWidget(boutiquesSeparateur());
        }
    }
}

// Redraws every part from the stored state: the face, the picker, the button state, the error, the
// spinner, the tiles and both lists.
void BoutiquesView::refresh()
{
    const Language language = AppSettings::shared().language();
    const bool configuree = m_environment.console.configuree();
    m_absente->setVisible(!configuree);
    m_defilement->setVisible(configuree);

    remplirSegments();
    m_verifier->setEnabled(!m_chargement);
    m_erreurLigne->setText(m_erreur.value_or(QString()));
    // The row is shown whenever an error is set, even an empty one, and hidden otherwise.
    m_erreurLigne->parentWidget()->setVisible(m_erreur.has_value());
    m_spinner->setVisible(m_chargement);

    boutiquesVider(m_tuiles->layout());
    for (const KPITile::Fields& tuile :
         boutiques::tuiles(m_ca, m_payees, m_commandes.size(), m_produits.size(), language)) {
        m_tuiles->layout()->addWidget(new KPITile(tuile));
    }
    remplirCommandes();
    remplirProduits();
}

// The error line is left as it is here; the next charger clears it.
void BoutiquesView::changerDeBoutique(const QString& cle)
{
    // The rows and figures belong to the shop they were loaded for: shown under another shop's name, a row
    // would open the editor of the other shop's post with that id.
    m_cle = cle;
    m_commandes.clear();
    m_produits.clear();
    m_ca = 0;
    m_payees = 0;
    refresh();
}

// Picking the shop already shown does nothing. Without a configured console, the view only clears
// its state and loads nothing.
void BoutiquesView::choisir(const QString& cle)
{
    if (cle == m_cle) {
        return;
    }
    changerDeBoutique(cle);
    if (m_environment.console.configuree()) {
        async::detach(charger());
    }
}

// A shop whose lists are both still empty loads again on every showing. A non-empty list means the
// shop was loaded, and no load runs. An empty key never loads.
QCoro::Task<> BoutiquesView::apparaitre()
{
    const QString cle = boutiques::cleInitiale(m_domaine, sites());
    if (cle != m_cle) {
        // The lists are emptied, so the load below is the new shop's: no second load for the change itself.
        changerDeBoutique(cle);
    }
    if (m_commandes.isEmpty() && m_produits.isEmpty() && !m_cle.isEmpty()) {
        co_await charger();
    }
}

QCoro::Task<> BoutiquesView::charger()
{
    // The view can be destroyed while a request is awaited; the QPointer turns null then and is
    // tested after each co_await.
    QPointer<BoutiquesView> self(this);
    // Each load writes only while its shop is still the one picked: a slower answer for a shop the user left
    // would otherwise show under the new shop's name.
    const QString cle = m_cle;
    // m_enCours counts the loads in flight, so that a stale load stepping aside clears the loading
    // flag only when it was the last one running.
    ++m_enCours;
    m_chargement = true;
    m_erreur.reset();
    refresh();
    Console& console = m_environment.console;

    // finir belongs to the load whose key is still current: it ends its count, clears the flag and
    // redraws.
    const auto finir = [this] {
        --m_enCours;
        m_chargement = false;
        refresh();
    };
    const auto abandonner = [this] {
        // Another shop's load is running and owns the figures; this one only steps aside.
        if (--m_enCours == 0) {
            m_chargement = false;
        }
        refresh();
    };

    // Orders are requested first. Products are requested only after the orders have arrived for a
    // key that is still current.
    const Result<Console::Commandes> ventes = co_await console.commandes(cle);
    if (!self) {
        co_return; // the page is gone: touch no member
    }
    if (m_cle != cle) {
        abandonner();
        co_return;
    }
    // When the orders fail, products are not requested, and the lists from before the load stay as
    // they were.
    if (!ventes.ok()) {
        m_erreur = ventes.errorMessage();
        finir();
        co_return;
    }
    m_commandes = ventes->commandes;
    m_ca = ventes->chiffre_affaires;
    m_payees = ventes->payees;
    // The orders and figures are drawn now, before the products arrive.
    refresh();

    // m_cle still equals cle here, because it was checked just above.
    const Result<QList<Produit>> produits = co_await console.produits(m_cle);
    if (!self) {
        co_return;
    }
    if (m_cle != cle) {
        abandonner();
        co_return;
    }
    // A product error keeps the orders already shown and puts the message in the error line.
    if (produits.ok()) {
        m_produits = *produits;
    } else {
        m_erreur = produits.errorMessage();
    }
    finir();
}

// Builds the address from the sites and the current key. When no site matches, nothing opens.
void BoutiquesView::ouvrirAdmin(qint64 post)
{
    if (const std::optional<QString> adresse = boutiques::adresseAdmin(sites(), m_cle, post)) {
        workspace::openWebAddress(*adresse); // opens nothing when the address is not a web address
    }
}

void BoutiquesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the view is shown it settles its key and, if nothing is loaded yet, starts a load,
    // detached from the event.
    async::detach(apparaitre());
}

// Fills the whole view with the night colour behind the notice or the content.
void BoutiquesView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
