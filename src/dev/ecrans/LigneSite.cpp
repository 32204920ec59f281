/*
 * Draws one development site as a rounded card. Its header holds a state button, the name with an
 * online dot, the address link, the provider icon, one button per tracked device, a notes marker,
 * the state capsule and a fold chevron. Below it, a foldable block holds the provider picker, the
 * notes, the update line and a delete button. Every text and symbol shown comes from
 * ligneSite::content, which mettreAJour computes from the site, its online status, the providers
 * and the fold state. State, device and provider clicks edit the site through m_actions and then
 * call mettreAJour to redraw. Delete calls its callback directly.
 */
#include "dev/ecrans/LigneSite.h"

#include "dev/DevSite.h"
#include "dev/ecrans/BlocNotes.h"
#include "dev/ecrans/PastilleSymbole.h"
#include "hosting/providers/Fournisseur.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The corner radius of the card's panel.
constexpr qreal ligneSiteRayon = 14;

// The address line: caption text in sky that opens the address when clicked, or plain secondary text
// when the address leads nowhere.
class LigneSiteLien : public QLabel
{
public:
    // Set by the card. The click opens nothing while it is empty.
    std::function<void()> ouvrir;

    LigneSiteLien()
    {
        setTextFormat(Qt::PlainText);
        setFont(textstyle::font(TextStyle::caption));
        setLien(true);
    }

    void setLien(bool lien)
    {
        m_lien = lien;
        setCursor(lien ? Qt::PointingHandCursor : Qt::ArrowCursor);
        themed::setTextColour(*this, lien ? Theme::sky() : Theme::secondaryText());
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The address opens only on a left-button release inside the label while it is a link, so
        // a press dragged off the label opens nothing.
        if (m_lien && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && ouvrir) {
            ouvrir();
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    bool m_lien = true;
};

// The hairline between the header line and the unfolded block.
class LigneSiteSeparateur : public QWidget
{
public:
    LigneSiteSeparateur()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::panelStroke().resolved(this));
    }
};

PastilleSymbole::Look ligneSiteLookEtat()
{
    return {26, 26, 18, 0, 0};
}

PastilleSymbole::Look ligneSiteLookAppareil()
{
    return {24, 24, 13, 6, 0.14};
}
} // namespace

// The state's title on a capsule washed with the state's colour.
class CapsuleEtatDev : public QWidget
{
public:
    CapsuleEtatDev()
    {
        setObjectName(QStringLiteral("capsuleEtat"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    const QString& texte() const
    {
        return m_texte;
    }
    void montrer(const QString& texte, const ThemeColor& couleur)
    {
        m_couleur = couleur;
        // The size is asked for again only when the text changes; a change of colour only
        // repaints.
        if (texte != m_texte) {
            m_texte = texte;
            setAccessibleName(texte);
            updateGeometry();
        }
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(police());
        // The preferred size is 9 px of padding on each side of the text and 3 px above and below:
        // text 50 px wide gives a capsule 68 px wide and 6 px taller than a line.
        return {metrics.horizontalAdvance(m_texte) + 2 * 9, metrics.height() + 2 * 3};
    }
    // The minimum equals the preferred size, so the layout never squeezes the capsule and clips
    // its title.
    QSize minimumSizeHint() const override
    {
        return sizeHint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor couleur = m_couleur.resolved(this);
        const QRectF bords(rect());
        // The wash is the state colour at 16% opacity; the text uses the full colour.
        shapes::panel(painter, bords, bords.height() / 2, shapes::withOpacity(couleur, 0.16));
        painter.setFont(police());
        painter.setPen(couleur);
        painter.drawText(bords, Qt::AlignCenter | Qt::TextSingleLine, m_texte);
    }

private:
    static QFont police()
    {
        return textstyle::font(TextStyle::caption, QFont::DemiBold);
    }

    QString m_texte;
    ThemeColor m_couleur = Theme::secondaryText();
};

// m_notes stays null until the body creates it. mettreAJour uses it, so mettreAJour is called only
// at the end of the body.
LigneSite::LigneSite(DevSite& site,
                     SiteStatus enLigne,
                     const QList<Fournisseur*>& fournisseurs,
                     std::function<void()> enregistrer,
                     std::function<void()> supprimer,
                     QWidget* parent)
    : QWidget(parent)
    , m_site(site)
    , m_actions{site, std::move(enregistrer)}
    , m_supprimer(std::move(supprimer))
    , m_enLigne(enLigne)
    , m_fournisseurs(fournisseurs)
    , m_boutonEtat(new PastilleSymbole(QString(), Theme::secondaryText(), ligneSiteLookEtat()))
    , m_nom(themed::plainLabel(QString(), Theme::text(), 1.0, QFont::DemiBold))
    , m_point(new StatusDot(enLigne, 8))
    , m_adresse(new LigneSiteLien)
    , m_iconeFournisseur(new PastilleSymbole(QString(),
                                             Theme::secondaryText(),
                                             {22, 22, textstyle::pixelSize(TextStyle::caption), 6, 0.14}))
    , m_iconeNotes(new QLabel)
    , m_capsule(new CapsuleEtatDev)
    , m_chevron(new PastilleSymbole(QStringLiteral("chevron.down"), Theme::secondaryText(), {20, 26, 13, 0, 0}))
    , m_detail(new QWidget)
    , m_choixFournisseur(new QComboBox)
    , m_notes(nullptr)
    , m_majLe(themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal))
    , m_supprimerBouton(new QPushButton)
{
    setObjectName(QStringLiteral("ligneSite"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const Language language = AppSettings::shared().language();

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(14, 14, 14, 14);
    entete->setSpacing(12);
    m_boutonEtat->setObjectName(QStringLiteral("boutonEtat"));
    entete->addWidget(m_boutonEtat, 0, Qt::AlignVCenter);

    auto* titre = new QVBoxLayout;
    titre->setSpacing(2);
    auto* ligneNom = new QHBoxLayout;
    ligneNom->setSpacing(6);
    m_nom->setObjectName(QStringLiteral("nomLabel"));
    m_nom->setFont(textstyle::font(TextStyle::headline));
    ligneNom->addWidget(m_nom, 0, Qt::AlignVCenter);
    m_point->setObjectName(QStringLiteral("enLignePoint"));
    ligneNom->addWidget(m_point, 0, Qt::AlignVCenter);
    ligneNom->addStretch(1);
    titre->addLayout(ligneNom);
    m_adresse->setObjectName(QStringLiteral("adresseLien"));
    // m_adresse was created as a LigneSiteLien, so this cast holds.
    static_cast<LigneSiteLien*>(m_adresse)->ouvrir = [this] {
        ouvrirAdresse();
    };
    titre->addWidget(m_adresse);
    entete->addLayout(titre, 1);

    m_iconeFournisseur->setObjectName(QStringLiteral("iconeFournisseur"));
    m_iconeFournisseur->setFocusPolicy(Qt::NoFocus);
    m_iconeFournisseur->setCursor(Qt::ArrowCursor);
    entete->addWidget(m_iconeFournisseur, 0, Qt::AlignVCenter);

    auto* vues = new QHBoxLayout;
    vues->setSpacing(6);
    // There is one button for each case in appareilSuivi::allCases, kept in m_appareils in the
    // same order. mettreAJour pairs each button by index with content.appareils.
    for (const AppareilSuivi appareil : appareilSuivi::allCases) {
        auto* bouton =
            new PastilleSymbole(ligneSite::symboleAppareil(appareil), Theme::secondaryText(), ligneSiteLookAppareil());
        bouton->setObjectName(QStringLiteral("appareilButton"));
        // appareil is captured by value, so each button cycles its own device.
        connect(bouton, &QAbstractButton::clicked, this, [this, appareil] {
            m_actions.cyclerAppareil(appareil);
            mettreAJour(m_enLigne, m_fournisseurs);
        });
        vues->addWidget(bouton);
        m_appareils.append(bouton);
    }
    entete->addLayout(vues);

    m_iconeNotes->setObjectName(QStringLiteral("iconeNotes"));
    const int notesTaille = symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
    themed::setSymbol(*m_iconeNotes, QStringLiteral("note.text"), Theme::horizon(), notesTaille);
    entete->addWidget(m_iconeNotes, 0, Qt::AlignVCenter);
    entete->addWidget(m_capsule, 0, Qt::AlignVCenter);
    m_chevron->setObjectName(QStringLiteral("chevronButton"));
    entete->addWidget(m_chevron, 0, Qt::AlignVCenter);
    colonne->addLayout(entete);

    // The unfolded block: a hairline, then the provider picker, the notes and the footer.
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    detail->addWidget(new LigneSiteSeparateur);
    auto* bloc = new QVBoxLayout;
    bloc->setContentsMargins(14, 14, 14, 14);
    bloc->setSpacing(10);
    auto* ligneChoix = new QHBoxLayout;
    QLabel* choixLabel = themed::plainLabel(ligneSite::fournisseurLabel(language), Theme::text(), 1.0, QFont::Normal);
    choixLabel->setObjectName(QStringLiteral("fournisseurLabel"));
    ligneChoix->addWidget(choixLabel);
    m_choixFournisseur->setObjectName(QStringLiteral("fournisseurPicker"));
    m_choixFournisseur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_choixFournisseur->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ligneChoix->addWidget(m_choixFournisseur);
    ligneChoix->addStretch(1);
    bloc->addLayout(ligneChoix);
    m_notes = new BlocNotes(ligneSite::notesTitre(language), ligneSite::notesInvite(language), m_site.notes, 110);
    m_notes->setObjectName(QStringLiteral("notesSite"));
    bloc->addWidget(m_notes);
    auto* pied = new QHBoxLayout;
    m_majLe->setObjectName(QStringLiteral("majLeLabel"));
    m_majLe->setFont(textstyle::font(TextStyle::caption2));
    pied->addWidget(m_majLe, 0, Qt::AlignVCenter);
    pied->addStretch(1);
    m_supprimerBouton->setObjectName(QStringLiteral("supprimerButton"));
    m_supprimerBouton->setFlat(true);
    m_supprimerBouton->setAutoDefault(false);
    m_supprimerBouton->setCursor(Qt::PointingHandCursor);
    themed::follow(*m_supprimerBouton, [bouton = m_supprimerBouton] {
        // The destructive role: label and symbol in the alert colour.
        const QColor alerte = Theme::down().resolved(themed::appearanceAround(*bouton));
        QPalette palette;
        palette.setColor(QPalette::ButtonText, alerte);
        bouton->setPalette(palette);
        bouton->setIcon(symbols::icon(QStringLiteral("trash"), alerte, 32));
    });
    pied->addWidget(m_supprimerBouton, 0, Qt::AlignVCenter);
    bloc->addLayout(pied);
    detail->addLayout(bloc);
    colonne->addWidget(m_detail);
    // The card starts folded, with the chevron pointing down.
    m_detail->setVisible(false);

    connect(m_boutonEtat, &QAbstractButton::clicked, this, [this] {
        m_actions.cyclerEtat();
        mettreAJour(m_enLigne, m_fournisseurs);
    });
    // The chevron toggles the fold; setDeplie then redraws with the new state.
    connect(m_chevron, &QAbstractButton::clicked, this, [this] { setDeplie(!m_deplie); });
    connect(m_choixFournisseur, &QComboBox::activated, this, [this](int index) {
        m_actions.choisirFournisseur(m_choixFournisseur->itemData(index).toString());
        mettreAJour(m_enLigne, m_fournisseurs);
    });
    // A notes edit only goes to m_actions and is not followed by mettreAJour, so typing does not
    // refresh the card.
    connect(m_notes, &BlocNotes::texteModifie, this, [this](const QString& texte) { m_actions.changerNotes(texte); });
    connect(m_supprimerBouton, &QPushButton::clicked, this, [this] {
        if (m_supprimer) {
            m_supprimer(); // at once: the card asks nothing
        }
    });
    // The first fill, run once every widget exists.
    mettreAJour(enLigne, fournisseurs);
}

LigneSite::~LigneSite() = default;

void LigneSite::setDeplie(bool deplie)
{
    // Setting the same fold state again does nothing.
    if (deplie == m_deplie) {
        return;
    }
    m_deplie = deplie;
    m_detail->setVisible(deplie);
    // A redraw follows because the content depends on the fold state, and the chevron changes
    // between up and down.
    mettreAJour(m_enLigne, m_fournisseurs);
}

void LigneSite::mettreAJour(SiteStatus enLigne, const QList<Fournisseur*>& fournisseurs)
{
    // The status and providers are kept so that later clicks can redraw with the same inputs.
    m_enLigne = enLigne;
    m_fournisseurs = fournisseurs;
    const Language language = AppSettings::shared().language();
    const LigneSiteContent content = ligneSite::content(m_site, enLigne, fournisseurs, m_deplie, language);

    m_boutonEtat->setSymbole(content.look.symbole, content.look.couleur);
    m_boutonEtat->setAide(content.titreEtat);
    m_nom->setText(content.nom);
    m_point->setStatus(enLigne);
    m_point->setToolTip(content.libelleEnLigne);
    m_adresse->setText(content.adresse);
    m_adresse->setVisible(!content.adresse.isEmpty());
    m_lien = content.lien;
    // With no link, the address shows as plain secondary text and a click opens nothing.
    static_cast<LigneSiteLien*>(m_adresse)->setLien(!m_lien.isEmpty());
    m_iconeFournisseur->setVisible(content.fournisseur != nullptr);
    if (content.fournisseur) {
        m_iconeFournisseur->setSymbole(content.fournisseur->symbole(), content.fournisseur->teinte());
        m_iconeFournisseur->setAide(content.fournisseur->nom);
    }
    // Bounding by both sizes means a mismatch leaves the extra buttons unchanged instead of
    // reading past either list.
    for (qsizetype i = 0; i < m_appareils.size() && i < content.appareils.size(); ++i) {
        m_appareils[i]->setSymbole(content.appareils[i].symbole, content.appareils[i].couleur);
        m_appareils[i]->setAide(content.appareils[i].aide);
    }
    m_iconeNotes->setVisible(content.marqueNotes);
    m_iconeNotes->setToolTip(ligneSite::marqueNotes(language));
    m_capsule->montrer(content.titreEtat, content.look.couleur);
    m_chevron->setSymbole(m_deplie ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                          Theme::secondaryText());

    remplirFournisseurs();
    // The notes text is pushed on every redraw, so the editor follows the site's stored notes.
    m_notes->setTexte(m_site.notes); // the same text leaves the cursor where it is
    m_majLe->setText(content.majLe);
    m_supprimerBouton->setText(ligneSite::supprimer(language));
}

void LigneSite::remplirFournisseurs()
{
    QStringList noms;
    for (const Fournisseur* fournisseur : std::as_const(m_fournisseurs)) {
        noms.append(fournisseur->nom);
    }
    // The entries are rebuilt only when the provider names change, or on the first fill when the
    // picker is empty. Entry 0 is "no provider" with empty data, so a site with an empty
    // fournisseurNom selects it.
    if (noms != m_nomsProposes || m_choixFournisseur->count() == 0) {
        m_nomsProposes = noms;
        // Signals are blocked while the picker is rebuilt and while an entry is selected below, so
        // neither counts as a change to the site.
        const QSignalBlocker bloque(m_choixFournisseur);
        m_choixFournisseur->clear();
        m_choixFournisseur->addItem(ligneSite::aucunFournisseur(), QString());
        for (const QString& nom : std::as_const(noms)) {
            m_choixFournisseur->addItem(nom, nom);
        }
    }
    // A name no provider bears any more selects no entry.
    int index = -1;
    // The entry is matched by its data, the provider's name, not by its displayed text.
    for (int i = 0; i < m_choixFournisseur->count(); ++i) {
        if (m_choixFournisseur->itemData(i).toString() == m_site.fournisseurNom) {
            index = i;
            break;
        }
    }
    const QSignalBlocker bloque(m_choixFournisseur);
    m_choixFournisseur->setCurrentIndex(index);
}

void LigneSite::ouvrirAdresse()
{
    // With no link, a call opens nothing. The result of openWebAddress is discarded.
    if (!m_lien.isEmpty()) {
        (void)workspace::openWebAddress(m_lien);
    }
}

void LigneSite::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The half-pixel inset keeps the 1 px centred border inside the widget, so no edge is cut off.
    shapes::panel(painter,
                  QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                  ligneSiteRayon,
                  Theme::panel().resolved(this),
                  Theme::panelStroke().resolved(this),
                  1,
                  shapes::Border::centred);
}
