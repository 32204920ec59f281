/*
 * Builds and keeps current the page of the provider named m_nom: a toolbar with add-domain and
 * delete buttons over a scrolling, centred column that holds the account card, the cPanel backup
 * card, an empty-state block with a take-over button, and the domain rows. The constructor lays
 * out the fixed widgets and ties refresh to store changes of providers, managed domains and sites.
 * Each refresh recomputes m_content from freshly fetched records, then reconciles the widgets
 * against it. The header is rebuilt only when its key changes, cards are replaced only when their
 * record differs, and rows are reused by persistent id. Row and card actions write to the store,
 * whose change signal brings the next refresh.
 */
#include "hosting/providers/FournisseurView.h"

#include "hosting/cpanel/CarteSauvegardeCpanel.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/domains/LigneDomaineGere.h"
#include "hosting/providers/CarteFournisseur.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "navigation/Feuille.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
// Widest the content column may grow, in pixels; the scroll area shares any wider space evenly on
// both sides.
constexpr int fournisseurLargeurMax = 860;
} // namespace

FournisseurView::FournisseurView(QString nom, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_nom(std::move(nom))
    , m_environment(std::move(environment))
    , m_colonne(new QVBoxLayout)
    , m_ajout(new BoutonBarre(QStringLiteral("plus"), Theme::sky()))
    , m_suppression(new BoutonBarre(QStringLiteral("trash"), Theme::down()))
    , m_etatVide(new QWidget)
    , m_reprise(new QPushButton)
    , m_domaines(new QWidget)
    , m_listeDomaines(new QVBoxLayout(m_domaines))
{
    setObjectName(QStringLiteral("fournisseurView"));
    // The toolbar tooltips, empty-state text and take-over label use the language read here;
    // refresh does not set them again.
    const Language language = AppSettings::shared().language();

    auto* page = new QWidget;
    auto* pile = new QVBoxLayout(page);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* barre = new QHBoxLayout;
    // The side margins of 20 line the toolbar buttons up with the column's own 20-pixel margins
    // below.
    barre->setContentsMargins(20, 0, 20, 0);
    barre->addStretch(1);
    m_ajout->setObjectName(QStringLiteral("ajouterDomaineButton"));
    m_ajout->setToolTip(pageFournisseur::ajouterUnDomaine(language));
    m_ajout->setAccessibleName(pageFournisseur::ajouterUnDomaine(language));
    m_suppression->setObjectName(QStringLiteral("supprimerFournisseurButton"));
    m_suppression->setToolTip(pageFournisseur::supprimerCeFournisseur(language));
    m_suppression->setAccessibleName(pageFournisseur::supprimerCeFournisseur(language));
    barre->addWidget(m_ajout);
    barre->addWidget(m_suppression);
    pile->addLayout(barre);

    // The column, at most 860 wide, centred in the scroll area's width.
    auto* colonne = new QWidget;
    colonne->setObjectName(QStringLiteral("fournisseurColonne"));
    colonne->setMaximumWidth(fournisseurLargeurMax);
    colonne->setLayout(m_colonne);
    m_colonne->setContentsMargins(20, 20, 20, 20);
    m_colonne->setSpacing(18);

    auto* vide = new QVBoxLayout(m_etatVide);
    vide->setContentsMargins(0, 0, 0, 0);
    vide->setSpacing(12);
    QLabel* texteVide =
        themed::plainLabel(pageFournisseur::texteEtatVide(language), Theme::secondaryText(), 1.0, QFont::Normal);
    texteVide->setFont(textstyle::font(TextStyle::callout));
    texteVide->setWordWrap(true);
    vide->addWidget(texteVide);
    m_reprise->setObjectName(QStringLiteral("repriseButton"));
    m_reprise->setText(pageFournisseur::texteReprise(language));
    themed::follow(*m_reprise, [this] {
        m_reprise->setIcon(symbols::icon(QStringLiteral("square.and.arrow.down.on.square"),
                                         m_reprise->palette().color(QPalette::ButtonText),
                                         16));
    });
    auto* rangeeReprise = new QHBoxLayout;
    rangeeReprise->addWidget(m_reprise);
    rangeeReprise->addStretch(1);
    vide->addLayout(rangeeReprise);
    m_etatVide->setObjectName(QStringLiteral("etatVide"));
    m_colonne->addWidget(m_etatVide);
    m_listeDomaines->setContentsMargins(0, 0, 0, 0);
    m_listeDomaines->setSpacing(10);
    m_domaines->setObjectName(QStringLiteral("domainesGeres"));
    m_colonne->addWidget(m_domaines);
    // The stretch under the rows keeps cards and rows against the top when they are shorter than
    // the viewport.
    m_colonne->addStretch(1);

    auto* centre = new QWidget;
    auto* centrage = new QHBoxLayout(centre);
    centrage->setContentsMargins(0, 0, 0, 0);
    // Up to its maximum the column takes the width; beyond it the two stretches share what is left.
    centrage->addStretch(1);
    // A worked case: in a 1200-wide viewport the column stops at 860 and each stretch gets 170; at
    // 700 wide the column's factor of 1000 against 1 and 1 gives it almost all the width.
    centrage->addWidget(colonne, 1000);
    centrage->addStretch(1);
    auto* defilement = new QScrollArea;
    // A resizable scroll widget follows the viewport's width, which the centring above needs in
    // order to know the space it shares.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(centre);
    // The viewport and centre draw no background, so the night colour filled by paintEvent shows
    // through.
    defilement->viewport()->setAutoFillBackground(false);
    centre->setAutoFillBackground(false);
    pile->addWidget(defilement, 1);
    // m_defilement holds the whole page, toolbar included, not the scroll area; it is the content
    // that poserEntete hands to titrePage.
    m_defilement = page;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);

    connect(m_ajout, &BoutonBarre::clicked, this, &FournisseurView::ajouterDomaine);
    connect(m_suppression, &BoutonBarre::clicked, this, &FournisseurView::confirmerSuppression);
    connect(m_reprise, &QPushButton::clicked, this, [this] {
        pageFournisseur::reprendreDomaines(m_environment.context, m_nom);
    });
    // The signal carries the names of the changed types; changes that touch only other types leave
    // the page as it is.
    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("Fournisseur")) || types.contains(QStringLiteral("DomaineGere"))
            || types.contains(QStringLiteral("Site"))) {
            refresh();
        }
    });
    // The first refresh builds the header, cards and rows; until it runs, the view's own layout
    // holds nothing.
    refresh();
}

QDateTime FournisseurView::maintenant() const
{
    // An empty now function falls back to the system clock; the same function is handed to the
    // cards and rows, so all of them read one clock.
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTime();
}

void FournisseurView::sauver()
{
    // The save action of the cards and of every row ends here, on the context the page was given.
    VRN_ENREGISTRER(m_environment.context);
}

void FournisseurView::replanifier()
{
    Echeances::replanifier(m_environment.context);
}

QList<LigneDomaineGere*> FournisseurView::lignes() const
{
    QList<LigneDomaineGere*> liste;
    // The layout's order is the display order that refresh keeps; qobject_cast yields null for any
    // item that is not a row, and such items are skipped.
    for (int index = 0; index < m_listeDomaines->count(); ++index) {
        if (auto* ligne = qobject_cast<LigneDomaineGere*>(m_listeDomaines->itemAt(index)->widget())) {
            liste.append(ligne);
        }
    }
    return liste;
}

void FournisseurView::poserEntete()
{
    // The key joins the symbol, both tint variants and the info text with '/', so a change in any
    // one of them rebuilds the header; the name is not in it because it is fixed at construction.
    const QString cle =
        m_content.symbole + u'/' + m_content.teinte.dark() + u'/' + m_content.teinte.light() + u'/' + m_content.info;
    // On the first call m_titre is null, so a header is always built once.
    if (m_titre && cle == m_cleEntete) {
        return;
    }
    m_cleEntete = cle;
    TitreDePage* ancien = m_titre;
    // The new header is added before the old one is taken out; the old one goes through
    // deleteLater, so its deletion waits for the event loop.
    m_titre = titrePage(m_defilement, m_nom, m_content.symbole, m_content.teinte, m_content.info);
    layout()->addWidget(m_titre);
    if (ancien) {
        layout()->removeWidget(ancien);
        ancien->deleteLater();
    }
}

void FournisseurView::refresh()
{
    store::ModelContext& context = m_environment.context;
    // Every refresh fetches all providers, domains and sites again and derives the whole page from
    // them, the name, the current language and the time.
    m_content = fournisseurContent(context.fetch<Fournisseur>(),
                                   context.fetch<DomaineGere>(),
                                   context.fetch<Site>(),
                                   m_nom,
                                   AppSettings::shared().language(),
                                   maintenant());
    poserEntete();
    // Adding a domain is offered only for a provider that exists and is a host.
    m_ajout->setVisible(m_content.fiche && m_content.estHebergeur);

    // The account card, for the provider found; a card for another record goes.
    if (m_carte && (!m_content.fiche || &m_carte->fournisseur() != m_content.fiche)) {
        m_carte->hide();
        m_carte->deleteLater();
        m_carte = nullptr;
    }
    if (m_content.fiche && !m_carte) {
        // deplieDepart counts only when the card is created; a kept card keeps the fold the user
        // left it in.
        m_carte = new CarteFournisseur(*m_content.fiche,
                                       m_content.deplieDepart,
                                       {[this] { sauver(); }, [this] { replanifier(); }, m_environment.now});
        m_colonne->insertWidget(0, m_carte);
    }
    if (m_carte) {
        m_carte->afficher(m_content.sousTitre);
    }

    // The cPanel card requires a found provider, and the account card exists whenever one is
    // found, so index 1 below always lands just after the account card.
    const bool cpanel = m_content.fiche && m_content.aCpanel;
    if (m_carteCpanel && (!cpanel || &m_carteCpanel->fournisseur() != m_content.fiche)) {
        m_carteCpanel->hide();
        m_carteCpanel->deleteLater();
        m_carteCpanel = nullptr;
    }
    if (cpanel && !m_carteCpanel) {
        m_carteCpanel = new CarteSauvegardeCpanel(*m_content.fiche,
                                                  {[this] { sauver(); }, m_environment.session, m_environment.now});
        m_colonne->insertWidget(1, m_carteCpanel);
    }
    if (m_carteCpanel) {
        m_carteCpanel->afficher();
    }

    // The take-over button sits inside the empty-state block; when the block is hidden the button
    // is hidden too, whatever m_content.reprise says.
    m_etatVide->setVisible(m_content.fiche && m_content.estHebergeur && m_content.etatVide);
    m_reprise->setVisible(m_content.reprise);

    // The rows, one per domain, kept while their domain stays on the page.
    QMap<qint64, LigneDomaineGere*> restantes = m_lignes;
    m_lignes.clear();
    for (qsizetype rang = 0; rang < m_content.lignes.size(); ++rang) {
        const LigneDomaine& ligne = m_content.lignes[rang];
        DomaineGere* domaine = ligne.domaine;
        LigneDomaineGere* widget = restantes.take(domaine->persistentId());
        if (!widget) {
            widget = new LigneDomaineGere(*domaine);
        }
        m_lignes.insert(domaine->persistentId(), widget);
        // A row is moved only when it is out of place. With rows [A, B] and the new order [B, A],
        // rang 0 moves B to the front, and A is then already at 1. Rows that are leaving drift
        // past the wanted ones and are removed below.
        if (m_listeDomaines->indexOf(widget) != rang) {
            m_listeDomaines->removeWidget(widget);
            m_listeDomaines->insertWidget(int(rang), widget);
        }
        LigneDomaineGere::Actions actions;
        // The move actions stay empty when the content rules the move out; the closures capture
        // the domain pointer and are rebuilt on every refresh.
        if (ligne.peutMonter) {
            actions.monter = [this, domaine] {
                // -1 moves the domain one place up in the provider's order, and the +1 below moves
                // it one place down.
                pageFournisseur::deplacer(m_environment.context, m_nom, *domaine, -1);
            };
        }
        if (ligne.peutDescendre) {
            actions.descendre = [this, domaine] {
                pageFournisseur::deplacer(m_environment.context, m_nom, *domaine, 1);
            };
        }
        actions.enregistrer = [this] {
            sauver();
        };
        actions.replanifier = [this] {
            replanifier();
        };
        actions.supprimer = [this, domaine] {
            pageFournisseur::supprimerDomaine(m_environment.context, *domaine);
        };
        actions.now = m_environment.now;
        // Each refresh hands the row the current host list and a fresh set of actions in place of
        // the previous ones.
        widget->afficher(m_content.hebergeurs, std::move(actions));
        widget->show();
    }
    // A row may be leaving from inside one of its own signals (its host changed, it was deleted).
    for (LigneDomaineGere* partante : std::as_const(restantes)) {
        // Taken out of the layout first, so lignes() no longer returns the row even before its
        // deferred deletion.
        m_listeDomaines->removeWidget(partante);
        partante->hide();
        partante->deleteLater();
    }
    // A hidden container takes no room in the column, so an empty list adds no gap under the
    // cards.
    m_domaines->setVisible(!m_lignes.isEmpty());
}

void FournisseurView::ajouterDomaine()
{
    // Without a presenter the add button does nothing.
    if (m_environment.presenterFeuille) {
        m_environment.presenterFeuille(Feuille(Feuille::FeuilleAjoutDomaine{m_nom}));
    }
}

void FournisseurView::confirmerSuppression()
{
    const Language language = AppSettings::shared().language();
    // The only choice offered is the delete button, at index 0; any other answer, including an
    // empty optional, keeps the provider.
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       pageFournisseur::supprimerCeFournisseur(language),
                                                       pageFournisseur::messageSuppression(language),
                                                       {editionEcheance::supprimer(language)});
    if (choix == 0) {
        // The deletion is by name; the store change that follows refreshes the page, whose missing
        // record then removes both cards.
        pageFournisseur::supprimerFournisseur(m_environment.context, m_nom);
    }
}

void FournisseurView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole view is filled with the night colour resolved for this widget; the transparent
    // scroll area and column let it show behind the content.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
