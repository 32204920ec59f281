/*
 * The development page. With no domain it shows an overview of domain cards grouped by host; with
 * a domain it shows that domain's gauge, host picker, notes and one row per site. Five live
 * queries feed refresh. The overview is torn down and rebuilt on each change, while the domain
 * page is built once by construireDomaine and then updated in place by vueDomaine, so rows and the
 * notes editor keep their state. A language change rebuilds the domain page before refreshing.
 * Adding goes through one sheet at a time; its callbacks keep the draft name and address between
 * openings and pass a submission to ajouterSite.
 */
#include "dev/ecrans/DeveloppementView.h"

#include "dev/DevDomaine.h"
#include "dev/DevHebergement.h"
#include "dev/DevSite.h"
#include "dev/ecrans/AjoutSiteDev.h"
#include "dev/ecrans/BlocNotes.h"
#include "dev/ecrans/DeveloppementContent.h"
#include "dev/ecrans/FeuilleAjoutSiteDomaine.h"
#include "dev/ecrans/JaugeAvancement.h"
#include "dev/ecrans/LigneSite.h"
#include "dev/ecrans/PageDomaineContent.h"
#include "dev/ecrans/PastilleSymbole.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/Mnemonic.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
constexpr int developpementLargeurMax = 980;
constexpr qreal developpementRayonCarte = 14;

// A domain's card: the whole rounded panel is the button, drawn without any button chrome.
class CarteDomaineDev : public QAbstractButton
{
public:
    explicit CarteDomaineDev(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // The fixed vertical policy keeps each card at its layout's height instead of stretching
        // it in the column.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Children take their foreground role from the background role they inherit: a button's would draw
        // their texts in ButtonText and lose the colours set on WindowText (the gauge's amber text).
        setBackgroundRole(QPalette::Window);
    }

    QSize sizeHint() const override
    {
        // The card's size comes from its child layout; without one it falls back to the button's
        // own hint.
        return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        shapes::panel(painter,
                      QRectF(rect()),
                      developpementRayonCarte,
                      Theme::panel().resolved(this),
                      Theme::panelStroke().resolved(this),
                      1);
        // A second, 2-pixel sky stroke over the same shape marks keyboard focus, since no button
        // chrome is drawn.
        if (hasFocus()) {
            shapes::panel(painter,
                          QRectF(rect()),
                          developpementRayonCarte,
                          Qt::transparent,
                          Theme::sky().resolved(this),
                          2);
        }
    }
};

// The domain page's header: the gauge and the add button in one row when both fit, else one above the other.
class DeveloppementEnTete : public QWidget
{
public:
    DeveloppementEnTete(QWidget* jauge, QWidget* bouton)
        : m_jauge(jauge)
        , m_bouton(bouton)
        , m_boite(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        setObjectName(QStringLiteral("enTeteDomaine"));
        m_boite->setContentsMargins(0, 0, 0, 0);
        m_boite->setSizeConstraint(QLayout::SetNoConstraint); // narrower than the row: it turns to a column
        m_boite->addWidget(jauge, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_boite->addStretch(1);
        m_boite->addWidget(bouton, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // Called with 0 at construction, so the header starts as a column until the first resize
        // supplies a width.
        disposer(0);
    }

    QSize minimumSizeHint() const override
    {
        // As narrow as the column layout: below the row's width the two go one above the other.
        return {std::max(m_jauge->sizeHint().width(), m_bouton->sizeHint().width()),
                QWidget::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Runs after the base class has handled the resize, and decides the direction again for
        // each new width.
        disposer(width());
    }

private:
    void disposer(int largeur)
    {
        // 14 is the row spacing. For example, a gauge 200 wide and a button 120 wide need at least
        // 334 pixels to stay in one row.
        const bool tient = largeur >= m_jauge->sizeHint().width() + 14 + m_bouton->sizeHint().width();
        m_boite->setDirection(tient ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_boite->setSpacing(tient ? 14 : 10);
    }

    QWidget* m_jauge;
    QWidget* m_bouton;
    QBoxLayout* m_boite;
};

QLabel* developpementSymbole(const QString& nom, const ThemeColor& couleur, int taille)
{
    // The label has no parent; adding it to a layout reparents it to that layout's widget.
    auto* label = new QLabel;
    themed::setSymbol(*label, nom, couleur, taille);
    return label;
}
} // namespace

DeveloppementView::DeveloppementView(std::optional<QString> domaine, Services services, QWidget* parent)
    : QWidget(parent)
    , m_domaine(std::move(domaine))
    , m_services(std::move(services))
    , m_tousLesSites(new store::LiveQuery<DevSite>(m_services.context, {}, this))
    , m_domaines(new store::LiveQuery<DevDomaine>(m_services.context, {}, this))
    , m_supervises(new store::LiveQuery<Site>(m_services.context, {}, this))
    , m_fournisseurs(new store::LiveQuery<Fournisseur>(m_services.context,
                                                       store::Query<Fournisseur>().sortBy(&Fournisseur::ordre),
                                                       this))
    , m_domainesGeres(new store::LiveQuery<DomaineGere>(m_services.context, {}, this))
    , m_colonne(new QWidget)
    , m_contenu(nullptr)
{
    setObjectName(QStringLiteral("developpementView"));

    // The column is the scrolled widget, at most 980 wide; the scroll area centres it on a wider page.
    m_colonne->setObjectName(QStringLiteral("developpementColonne"));
    m_colonne->setMaximumWidth(developpementLargeurMax);
    auto* cadre = new QVBoxLayout(m_colonne);
    cadre->setContentsMargins(20, 20, 20, 20);
    cadre->setSpacing(18);
    auto* contenu = new QWidget;
    m_contenu = new QVBoxLayout(contenu);
    m_contenu->setContentsMargins(0, 0, 0, 0);
    // Sections of a domain page are spaced 18 apart, and overview cards 14 apart.
    m_contenu->setSpacing(m_domaine ? 18 : 14);
    cadre->addWidget(contenu);
    // The stretch keeps the content at the top when it is shorter than the viewport.
    cadre->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setFrameShape(QFrame::NoFrame);
    // An always-visible bar keeps the column's width from jumping when the content grows past the
    // viewport.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(m_colonne);
    m_colonne->setAutoFillBackground(false); // the scroll area turns it on; the page paints the backdrop
    scroll->viewport()->setAutoFillBackground(false);

    const Language language = AppSettings::shared().language();
    // m_titre is kept so that its pill's text can be replaced on a language change.
    m_titre = titrePage(scroll,
                        developpement::titre(m_domaine, language),
                        QStringLiteral("hammer.fill"),
                        Theme::sky(),
                        QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titre);

    for (store::LiveQueryBase* query : std::initializer_list<store::LiveQueryBase*>{m_tousLesSites,
                                                                                    m_domaines,
                                                                                    m_supervises,
                                                                                    m_fournisseurs,
                                                                                    m_domainesGeres}) {
        // A change in any one of the five record sets triggers a full refresh.
        connect(query, &store::LiveQueryBase::changed, this, &DeveloppementView::refresh);
    }
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        // Other settings leave the page as it is.
        if (setting == AppSettings::Setting::languageChoice) {
            m_titre->pastille()->setTexte(developpement::titre(m_domaine, AppSettings::shared().language()));
            if (m_domaine) {
                // Every label changes language: the domain page is built again.
                viderContenu();
                construireDomaine(*m_contenu);
            }
            refresh();
        }
    });
    // Built before the first refresh, because vueDomaine uses the widgets created here.
    if (m_domaine) {
        construireDomaine(*m_contenu);
    }
    refresh();
}

DeveloppementView::~DeveloppementView() = default;

void DeveloppementView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The page paints its own backdrop, since neither the column nor the viewport fills its
    // background.
    painter.fillRect(rect(), Theme::night().resolved(this));
}

void DeveloppementView::viderContenu()
{
    // Taking index 0 until it returns null empties the layout from front to back.
    while (QLayoutItem* item = m_contenu->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The card being clicked may be one of them: it goes later, but leaves now.
            widget->hide();
            widget->setParent(nullptr);
            // Destruction waits for the event loop, so a signal handler still running on the
            // widget is not cut short.
            widget->deleteLater();
        }
        delete item;
    }
    // The rows lived inside the domain page's list, which has just been removed, so their pointers
    // are dropped too.
    m_lignes.clear();
}

void DeveloppementView::refresh()
{
    // The domain page is updated in place; only the overview is rebuilt from nothing.
    if (m_domaine) {
        vueDomaine();
        return;
    }
    viderContenu();
    vueDEnsemble(*m_contenu);
}

void DeveloppementView::vueDEnsemble(QVBoxLayout& colonne)
{
    const Language language = AppSettings::shared().language();
    QLabel* introduction =
        themed::plainLabel(developpement::introduction(language), Theme::secondaryText(), 1.0, QFont::Normal);
    introduction->setObjectName(QStringLiteral("introductionLabel"));
    introduction->setFont(textstyle::font(TextStyle::callout));
    introduction->setWordWrap(true);
    colonne.addWidget(introduction);

    const QList<DevSite*> sites = m_tousLesSites->results();
    const QList<GroupeDomaines> groupes =
        developpement::groupes(m_domaines->results(), m_fournisseurs->results(), m_domainesGeres->results());
    for (const GroupeDomaines& groupe : groupes) {
        QWidget* entete = nullptr;
        if (groupe.hebergeur) {
            entete = new QWidget;
            auto* ligne = new QHBoxLayout(entete);
            ligne->setContentsMargins(0, 4, 0, 0);
            ligne->setSpacing(6);
            ligne->addWidget(developpementSymbole(groupe.hebergeur->symbole(), groupe.hebergeur->teinte(), 16));
            QLabel* nom = themed::plainLabel(groupe.hebergeur->nom, Theme::text(), 1.0, QFont::DemiBold);
            nom->setFont(textstyle::font(TextStyle::subheadline, QFont::DemiBold));
            ligne->addWidget(nom);
            ligne->addStretch(1);
        } else if (groupes.size() >= 2) {
            QLabel* nom = themed::plainLabel(developpement::sansHebergeur(language),
                                             Theme::secondaryText(),
                                             1.0,
                                             QFont::DemiBold);
            nom->setFont(textstyle::font(TextStyle::subheadline, QFont::DemiBold));
            nom->setContentsMargins(0, 4, 0, 0);
            entete = nom;
        }
        if (entete) {
            entete->setObjectName(QStringLiteral("enTeteGroupe"));
            colonne.addWidget(entete);
        }
        for (const DevDomaine* fiche : groupe.fiches) {
            auto* carte = new CarteDomaineDev;
            carte->setObjectName(QStringLiteral("carteDomaine"));
            carte->setAccessibleName(fiche->nom);
            auto* ligne = new QHBoxLayout(carte);
            ligne->setContentsMargins(14, 14, 14, 14);
            ligne->setSpacing(14);
            ligne->addWidget(developpementSymbole(QStringLiteral("globe"), Theme::sky(), 18), 0, Qt::AlignVCenter);
            QLabel* nom = themed::plainLabel(fiche->nom, Theme::text(), 1.0, QFont::DemiBold);
            nom->setObjectName(QStringLiteral("nomDomaineLabel"));
            nom->setFont(textstyle::font(TextStyle::headline));
            ligne->addWidget(nom, 0, Qt::AlignVCenter);
            ligne->addStretch(1);
            // Each card's gauge receives exactly the sites filed under that card's name.
            ligne->addWidget(new JaugeAvancement(developpement::sitesDuDomaine(sites, fiche->nom), false),
                             0,
                             Qt::AlignVCenter);
            // This runs after every child has been added; a child added later would catch clicks
            // again.
            for (QWidget* enfant : carte->findChildren<QWidget*>()) {
                enfant->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole card is the button
            }
            // The lambda captures the name by value, not the record, so a later click does not
            // depend on that record pointer.
            const QString domaine = fiche->nom;
            connect(carte, &QAbstractButton::clicked, this, [this, domaine] {
                // When ouvrirDomaine is empty, a click does nothing.
                if (m_services.ouvrirDomaine) {
                    m_services.ouvrirDomaine(domaine);
                }
            });
            colonne.addWidget(carte);
        }
    }
}

void DeveloppementView::construireDomaine(QVBoxLayout& colonne)
{
    const Language language = AppSettings::shared().language();

    // Header: the large gauge and the add button in one row when they fit, else one above the other.
    m_jauge = new JaugeAvancement({}, true);
    m_boutonAjout = new QPushButton(ajoutSiteDev::titre(language));
    m_boutonAjout->setObjectName(QStringLiteral("ajouterSiteButton"));
    m_boutonAjout->setAutoDefault(false);
    m_boutonAjout->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    themed::follow(*m_boutonAjout, [bouton = m_boutonAjout] {
        bouton->setIcon(
            symbols::icon(QStringLiteral("plus"), Theme::text().resolved(themed::appearanceAround(*bouton)), 32));
    });
    connect(m_boutonAjout, &QPushButton::clicked, this, &DeveloppementView::ouvrirAjout);
    colonne.addWidget(new DeveloppementEnTete(m_jauge, m_boutonAjout));

    // Host row: the host's badge, the label and the picker.
    m_ligneHote = new QWidget;
    m_ligneHote->setObjectName(QStringLiteral("ligneHote"));
    auto* ligne = new QHBoxLayout(m_ligneHote);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(10);
    m_badgeHote = new PastilleSymbole(QString(),
                                      Theme::secondaryText(),
                                      {24, 24, textstyle::pixelSize(TextStyle::caption), 7, 0.14});
    m_badgeHote->setObjectName(QStringLiteral("badgeHote"));
    m_badgeHote->setFocusPolicy(Qt::NoFocus);
    m_badgeHote->setCursor(Qt::ArrowCursor);
    ligne->addWidget(m_badgeHote, 0, Qt::AlignVCenter);
    m_hebergeurLabel = themed::plainLabel(developpement::hebergeur(language), Theme::text(), 1.0, QFont::Normal);
    ligne->addWidget(m_hebergeurLabel, 0, Qt::AlignVCenter);
    m_choixHote = new QPushButton;
    m_choixHote->setObjectName(QStringLiteral("choixHoteButton"));
    m_choixHote->setAutoDefault(false);
    m_choixHote->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The menu is parented to its button, which therefore owns it.
    m_menuHote = new QMenu(m_choixHote);
    m_menuHote->setObjectName(QStringLiteral("menuHote"));
    m_choixHote->setMenu(m_menuHote);
    // The menu is refilled each time it opens, so its entries reflect the records at that moment.
    connect(m_menuHote, &QMenu::aboutToShow, this, &DeveloppementView::remplirMenuHote);
    ligne->addWidget(m_choixHote, 0, Qt::AlignVCenter);
    ligne->addStretch(1);
    colonne.addWidget(m_ligneHote);

    // The notes start empty; vueDomaine loads the record's text on each refresh.
    m_notesDomaine = new BlocNotes(developpement::notesDomaine(language),
                                   developpement::inviteNotesDomaine(language),
                                   QString(),
                                   130);
    m_notesDomaine->setObjectName(QStringLiteral("notesDomaine"));
    connect(m_notesDomaine, &BlocNotes::texteModifie, this, [this](const QString& texte) {
        // The record is looked up again on every edit, so an edit after the record is gone changes
        // nothing.
        if (DevDomaine* fiche = developpement::fiche(m_domaines->results(), m_domaine)) {
            fiche->notes = texte;
            (void)VRN_ENREGISTRER(m_services.context);
        }
    });
    colonne.addWidget(m_notesDomaine);

    auto* liste = new QWidget;
    liste->setObjectName(QStringLiteral("listeSites"));
    m_listeSites = new QVBoxLayout(liste);
    m_listeSites->setContentsMargins(0, 0, 0, 0);
    m_listeSites->setSpacing(10);
    colonne.addWidget(liste);
}

void DeveloppementView::vueDomaine()
{
    const QList<Fournisseur*> fournisseurs = m_fournisseurs->results();
    // Read again on each refresh, so the gauge follows every site change.
    const QList<DevSite*> sites = developpement::sites(m_tousLesSites->results(), m_domaine);
    m_jauge->setSites(sites);

    // Host row and notes only for a domain that has its record.
    DevDomaine* fiche = developpement::fiche(m_domaines->results(), m_domaine);
    // A domain with no record of its own shows only the gauge, the add button and its sites.
    m_ligneHote->setVisible(fiche != nullptr);
    m_notesDomaine->setVisible(fiche != nullptr);
    if (fiche) {
        const QString hote = DevHebergement::nom(*fiche, m_domainesGeres->results(), fournisseurs);
        // The badge appears only when the host name matches a provider; an empty name skips the
        // lookup entirely.
        Fournisseur* badge = hote.isEmpty() ? nullptr : ligneSite::fournisseur(hote, fournisseurs);
        m_badgeHote->setVisible(badge != nullptr);
        if (badge) {
            m_badgeHote->setSymbole(badge->symbole(), badge->teinte());
            m_badgeHote->setAide(badge->nom);
        }
        m_choixHote->setText(hote.isEmpty() ? ligneSite::aucunFournisseur() : mnemonic::escaped(hote));
        m_notesDomaine->setTexte(fiche->notes); // the same text leaves the cursor alone
    }

    // One row per site, matched to its record: a row being edited is updated, never built again.
    QList<LigneSite*> lignes;
    for (DevSite* site : sites) {
        const SiteStatus enLigne = developpement::etatEnLigne(*site, m_supervises->results());
        // Rows are matched by the record's address, so a record edited in place keeps its existing
        // row.
        const auto trouvee = std::find_if(m_lignes.cbegin(), m_lignes.cend(), [site](const LigneSite* ligne) {
            return &ligne->site() == site;
        });
        if (trouvee != m_lignes.cend()) {
            (*trouvee)->mettreAJour(enLigne, fournisseurs);
            lignes.append(*trouvee);
            continue;
        }
        lignes.append(new LigneSite(
            *site,
            enLigne,
            fournisseurs,
            [this] {
                // Only a refused save triggers a local update. A successful one causes a
                // live-query change, which calls refresh.
                if (!VRN_ENREGISTRER(m_services.context)) {
                    vueDomaine(); // refused: no change is announced, but the gauge shows what is in memory
                }
            },
            [this, site] {
                // The row itself is not removed here; the next vueDomaine drops it because its
                // site is no longer listed.
                m_services.context.remove(*site);
                (void)VRN_ENREGISTRER(m_services.context);
            }));
    }
    // Rows whose site is no longer listed leave the layout.
    for (LigneSite* ligne : std::as_const(m_lignes)) {
        if (!lignes.contains(ligne)) {
            // Its delete button may be the one being clicked: it goes later, but leaves now.
            m_listeSites->removeWidget(ligne);
            ligne->hide();
            ligne->deleteLater();
        }
    }
    if (lignes != m_lignes) {
        // Each step puts lignes[i] at position i. A new row is not in the layout yet, so indexOf
        // gives -1 and it is inserted. Example: with lignes [B, A] and a layout of [A, B], i=0
        // moves B to 0; at i=1, A is already in place.
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            if (m_listeSites->indexOf(lignes[i]) != i) {
                m_listeSites->removeWidget(lignes[i]);
                m_listeSites->insertWidget(int(i), lignes[i]);
            }
        }
    }
    // From here on, m_lignes matches the layout's order.
    m_lignes = lignes;
}

void DeveloppementView::remplirMenuHote()
{
    // aboutToShow fires on every opening, so the previous entries must go first.
    m_menuHote->clear();
    DevDomaine* fiche = developpement::fiche(m_domaines->results(), m_domaine);
    if (!fiche) {
        return;
    }
    const QList<Fournisseur*> fournisseurs = m_fournisseurs->results();
    const QString hote = DevHebergement::nom(*fiche, m_domainesGeres->results(), fournisseurs);
    // The icon colour is resolved once for each filling of the menu.
    const QColor couleur = Theme::text().resolved(themed::appearanceAround(*m_choixHote));
    const auto ajouter = [this, couleur](QMenu& menu, const ChoixHebergeur& entree) {
        QAction* action = menu.addAction(mnemonic::escaped(entree.titre));
        action->setCheckable(true);
        action->setChecked(entree.coche);
        if (!entree.symbole.isEmpty()) {
            action->setIcon(symbols::icon(entree.symbole, couleur, 32));
        }
        // Copied because the entries list is a temporary of the loop below, while the lambda runs
        // later, when the action is triggered.
        const std::function<void()> faire = entree.action;
        connect(action, &QAction::triggered, this, [this, faire] {
            if (faire) {
                faire(); // the ticked entry too: it writes the same value and saves again
            }
            vueDomaine(); // also after a refused save, which announces no change
        });
    };
    for (const ChoixHebergeur& entree : developpement::entreesHebergeur(*fiche,
                                                                        hote,
                                                                        fournisseurs,
                                                                        m_services.context,
                                                                        AppSettings::shared().language())) {
        switch (entree.sorte) {
        case ChoixHebergeur::Sorte::choix:
            ajouter(*m_menuHote, entree);
            break;
        case ChoixHebergeur::Sorte::section:
            m_menuHote->addSection(mnemonic::escaped(entree.titre));
            break;
        case ChoixHebergeur::Sorte::separateur:
            m_menuHote->addSeparator();
            break;
        // Each entry of a submenu goes through the same helper as the top-level choices, so it is
        // checkable and updates the page.
        case ChoixHebergeur::Sorte::sousMenu: {
            QMenu* sousMenu = m_menuHote->addMenu(mnemonic::escaped(entree.titre));
            for (const ChoixHebergeur& choix : entree.entrees) {
                ajouter(*sousMenu, choix);
            }
            break;
        }
        }
    }
}

FeuilleAjoutSiteDomaine* DeveloppementView::feuilleAjout() const
{
    return m_feuille;
}

void DeveloppementView::ouvrirAjout()
{
    // Only one sheet at a time: a second click brings the open sheet to the front.
    if (m_feuille) {
        m_feuille->raise();
        return;
    }
    m_feuille = new FeuilleAjoutSiteDomaine(m_nouveauNom,
                                            m_nouvelleURL,
                                            {[this](const QString& nom, const QString& url) {
                                                 m_nouveauNom = nom;
                                                 m_nouvelleURL = url;
                                             },
                                             [this](const QString& nom, const QString& url) { ajouterSite(nom, url); },
                                             [this] {
                                                 m_nouveauNom.clear();
                                                 m_nouvelleURL.clear();
                                             }},
                                            this);
    // The sheet deletes itself once closed.
    m_feuille->setAttribute(Qt::WA_DeleteOnClose);
    m_feuille->open();
}

void DeveloppementView::ajouterSite(const QString& nom, const QString& url)
{
    // With no domain or an empty name, nothing is added and the draft is kept.
    if (!m_domaine || nom.isEmpty()) {
        return;
    }
    (void)developpement::ajouterSite(m_services.context,
                                     *m_domaine,
                                     nom,
                                     url,
                                     developpement::sites(m_tousLesSites->results(), m_domaine));
    // Cleared whatever the save reported, so the next sheet opens empty.
    m_nouveauNom.clear();
    m_nouvelleURL.clear();
}
