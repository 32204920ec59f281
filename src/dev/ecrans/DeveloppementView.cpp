#include "dev/ecrans/DeveloppementView.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "dev/ecrans/DeveloppementContent.h"
#include "dev/ecrans/JaugeAvancement.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Children take their foreground role from the background role they inherit: a button's would draw
        // their texts in ButtonText and lose the colours set on WindowText (the gauge's amber text).
        setBackgroundRole(QPalette::Window);
    }

    QSize sizeHint() const override
    {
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

QLabel* developpementSymbole(const QString& nom, const ThemeColor& couleur, int taille)
{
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
    m_contenu->setSpacing(m_domaine ? 18 : 14);
    cadre->addWidget(contenu);
    cadre->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(m_colonne);
    m_colonne->setAutoFillBackground(false); // the scroll area turns it on; the page paints the backdrop
    scroll->viewport()->setAutoFillBackground(false);

    const Language language = AppSettings::shared().language();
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
        connect(query, &store::LiveQueryBase::changed, this, &DeveloppementView::refresh);
    }
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            m_titre->pastille()->setTexte(developpement::titre(m_domaine, AppSettings::shared().language()));
            refresh();
        }
    });
    refresh();
}

DeveloppementView::~DeveloppementView() = default;

void DeveloppementView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}

void DeveloppementView::refresh()
{
    while (QLayoutItem* item = m_contenu->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The card being clicked may be one of them: it goes later, but leaves now.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (m_domaine) {
        pageDomaine(*m_contenu);
    } else {
        vueDEnsemble(*m_contenu);
    }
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
            ligne->addWidget(new JaugeAvancement(developpement::sitesDuDomaine(sites, fiche->nom), false),
                             0,
                             Qt::AlignVCenter);
            for (QWidget* enfant : carte->findChildren<QWidget*>()) {
                enfant->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole card is the button
            }
            const QString domaine = fiche->nom;
            connect(carte, &QAbstractButton::clicked, this, [this, domaine] {
                if (m_services.ouvrirDomaine) {
                    m_services.ouvrirDomaine(domaine);
                }
            });
            colonne.addWidget(carte);
        }
    }
}

void DeveloppementView::pageDomaine(QVBoxLayout& colonne)
{
    auto* jauge = new JaugeAvancement(developpement::sitesDuDomaine(m_tousLesSites->results(), *m_domaine), true);
    colonne.addWidget(jauge);
}
