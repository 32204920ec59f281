/*
 * Widget side of the console quick view. The constructor builds a collapsible card. Its header
 * holds a spinner and a reload button, and its body holds a tile grid and a news section that
 * starts hidden. The card itself stays hidden until afficher receives visible content. afficher
 * stores the content from vueRapideConsoleContent and rebuilds only the tiles or news that
 * changed. Clicks on tiles and rows go through ouvrir to the pousser callback. Reload and mark-all
 * start detached coroutines on the Console held by reference.
 */
#include "dashboard/cards/VueRapideConsole.h"

#include "console/Console.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/TuileBouton.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ElementsCarte.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "kit/FaceListe.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/AdaptiveGridLayout.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "vault/liste/LibelleElide.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Minimum tile size handed to the adaptive grid.
constexpr int vueRapideTuileMinimum = 150;
// Used for both of the grid's spacing arguments.
constexpr int vueRapideTuileEspacement = 12;
constexpr int vueRapideEspacement = 10;
constexpr int vueRapideEspacementListe = 8;
constexpr int vueRapideEspacementLigne = 9;
constexpr int vueRapideLargeurSymbole = 18;

// Flat, hand-cursor button shared by the reload and mark-all actions. Its object name is the only
// thing that tells them apart.
QPushButton* vueRapideBoutonSimple(const QString& nom)
{
    auto* bouton = new QPushButton;
    bouton->setObjectName(nom);
    bouton->setFlat(true);
    bouton->setCursor(Qt::PointingHandCursor);
    return bouton;
}
} // namespace

VueRapideConsole::VueRapideConsole(Console& console,
                                   Language language,
                                   std::function<void(const SidebarItem&)> pousser,
                                   CartesRepliees* etat,
                                   QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_console(console)
    , m_pousser(std::move(pousser))
    , m_chargement(busy::indicator(QSize(40, 6)))
    , m_tuiles(new QWidget)
    , m_grille(new AdaptiveGridLayout(vueRapideTuileMinimum,
                                      vueRapideTuileEspacement,
                                      vueRapideTuileEspacement,
                                      Qt::AlignCenter,
                                      m_tuiles))
    , m_nouveautes(new QWidget)
    , m_lignes(new QVBoxLayout(m_nouveautes))
{
    setObjectName(QStringLiteral("dashboard.console"));

    // Accessories go into the collapsible card's header, next to the title.
    auto* accessoires = new QWidget;
    auto* rangee = new QHBoxLayout(accessoires);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(7);
    m_chargement->setObjectName(QStringLiteral("console.chargement"));
    rangee->addWidget(m_chargement, 0, Qt::AlignVCenter);
    QPushButton* recharger = vueRapideBoutonSimple(QStringLiteral("console.recharger"));
    // The icon colour is resolved against the appearance around the button inside the callback
    // given to themed::follow, not fixed once at construction.
    themed::follow(*recharger, [recharger] {
        recharger->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"),
                                         Theme::sky().resolved(themed::appearanceAround(*recharger))));
    });
    // true asks for a forced reload. The task is detached so the click returns at once, and it
    // runs on m_console, which must outlive it.
    connect(recharger, &QPushButton::clicked, this, [this] { async::detach(m_console.chargerResume(true)); });
    rangee->addWidget(recharger, 0, Qt::AlignVCenter);

    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(vueRapideEspacement);
    m_grille->setContentsMargins(0, 0, 0, 0);
    m_tuiles->setObjectName(QStringLiteral("console.tuiles"));
    colonne->addWidget(m_tuiles);
    m_nouveautes->setObjectName(QStringLiteral("console.nouveautes"));
    m_lignes->setContentsMargins(0, 0, 0, 0);
    m_lignes->setSpacing(vueRapideEspacementListe);
    // Stays hidden until dessinerNouveautes finds a news list.
    m_nouveautes->hide();
    colonne->addWidget(m_nouveautes);

    // Only the language is set, so the header shows the same translated title as the content
    // function. The other sources stay at their defaults.
    const QString titre = vueRapideConsoleContent({.language = language}).titre;
    setContent(new CarteRepliable(
        {QStringLiteral("console"), titre, QStringLiteral("antenna.radiowaves.left.and.right"), Theme::horizon()},
        accessoires,
        contenu,
        etat));
    // Hidden from the start, so an unconfigured console never shows the card.
    hide(); // until the console is known to be configured
}

void VueRapideConsole::afficher(const VueRapideConsoleContent& content)
{
    // Nothing is rebuilt when the content is hidden or equal to the last one shown. Repeated
    // refreshes with the same figures therefore recreate no widgets. Hidden content is not stored
    // either.
    if (content.visible && content != m_content) {
        // Both comparisons must run before m_content is overwritten, because they read the old
        // value.
        const bool tuiles = content.tuiles != m_content.tuiles;
        const bool nouveautes = content.nouveautes != m_content.nouveautes;
        m_content = content;
        // Once a summary has loaded, the spinner never comes back, not even during a forced reload.
        m_chargement->setVisible(m_content.chargement);
        if (tuiles) {
            dessinerTuiles();
        }
        if (nouveautes) {
            dessinerNouveautes();
        }
    }
    setVisible(content.visible); // once drawn: the rows are laid out with the card
}

void VueRapideConsole::dessinerTuiles()
{
    // The grid is emptied, then every tile is rebuilt in content order.
    viderDisposition(*m_grille);
    for (const DashboardTile& tuile : std::as_const(m_content.tuiles)) {
        auto* bouton = new TuileBouton(new KPITile(tuile.fields));
        bouton->setObjectName(QStringLiteral("dashboard.tile.") + tuile.key);
        bouton->setToolTip(tuile.tooltip);
        // The target is copied into the lambda, because m_content is replaced on the next
        // afficher.
        connect(bouton, &QAbstractButton::clicked, this, [this, cible = tuile.item] { ouvrir(cible); });
        m_grille->addWidget(bouton);
    }
}

void VueRapideConsole::dessinerNouveautes()
{
    // Clearing comes first, so a missing list leaves the section both empty and hidden.
    viderDisposition(*m_lignes);
    m_nouveautes->setVisible(m_content.nouveautes.has_value());
    if (!m_content.nouveautes) {
        return;
    }
    const ListeNouveautes& liste = *m_content.nouveautes;
    // The separator is wrapped in a widget to give it 2 px of margin above and below.
    auto* separateur = new QWidget;
    auto* marge = new QVBoxLayout(separateur);
    marge->setContentsMargins(0, 2, 0, 2);
    marge->addWidget(new SeparateurCarte);
    m_lignes->addWidget(separateur);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(0, 0, 0, 0);
    QLabel* titre = carteTexte(liste.titre, TextStyle::subheadline, Theme::secondaryText(), QFont::DemiBold);
    titre->setObjectName(QStringLiteral("console.nouveautes.titre"));
    entete->addWidget(titre, 0, Qt::AlignVCenter);
    entete->addStretch(1);
    QPushButton* marquer = vueRapideBoutonSimple(QStringLiteral("console.marquerVus"));
    marquer->setText(liste.bouton);
    marquer->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
    themed::follow(*marquer, [marquer] {
        QPalette palette = marquer->palette();
        palette.setColor(QPalette::ButtonText, Theme::sky().resolved(themed::appearanceAround(*marquer)));
        marquer->setPalette(palette);
    });
    // The click checks the console's live state, not the list on screen. A request is sent only
    // while the console is configured and still reports unseen events.
    connect(marquer, &QPushButton::clicked, this, [this] {
        if (m_console.configuree() && m_console.evenementsNonVus() > 0) {
            async::detach(marquerToutCommeVu(m_console));
        }
    });
    entete->addWidget(marquer, 0, Qt::AlignVCenter);
    m_lignes->addLayout(entete);

    // The content function already limits this to five rows.
    for (const NouveauteConsole& nouveaute : liste.lignes) {
        m_lignes->addWidget(ligne(nouveaute));
    }
}

QWidget* VueRapideConsole::ligne(const NouveauteConsole& nouveaute)
{
    auto* bouton = new elementscarte::LigneBouton;
    bouton->setObjectName(QStringLiteral("console.nouveaute"));
    bouton->setProperty("evenement", nouveaute.id);
    // Rows without a ticket number are disabled, so they cannot open a ticket.
    bouton->setEnabled(nouveaute.actif);
    auto* rangee = new QHBoxLayout(bouton);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(vueRapideEspacementLigne);
    QLabel* symbole = carteSymbole(nouveaute.symbole, TextStyle::body, nouveaute.teinte);
    symbole->setFixedWidth(vueRapideLargeurSymbole);
    symbole->setAlignment(Qt::AlignCenter);
    rangee->addWidget(symbole, 0, Qt::AlignTop);

    auto* colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    auto* ligne = new QHBoxLayout;
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(6);
    QLabel* libelle = carteTexte(nouveaute.libelle, TextStyle::caption, nouveaute.teinte, QFont::DemiBold);
    libelle->setObjectName(QStringLiteral("libelle"));
    ligne->addWidget(libelle, 0, Qt::AlignVCenter);
    // The number and origin labels are added only when their text is non-empty.
    if (!nouveaute.numero.isEmpty()) {
        QLabel* numero = carteTexte(nouveaute.numero, TextStyle::caption2, Theme::secondaryText());
        numero->setObjectName(QStringLiteral("numero"));
        ligne->addWidget(numero, 0, Qt::AlignVCenter);
    }
    if (!nouveaute.origine.isEmpty()) {
        auto* origine = new CartePastille({QString(),
                                           nouveaute.origine,
                                           Theme::horizon(),
                                           Theme::horizon(),
                                           0.14,
                                           QMargins(5, 1, 5, 1),
                                           textstyle::font(TextStyle::caption2)});
        origine->setObjectName(QStringLiteral("origine"));
        ligne->addWidget(origine, 0, Qt::AlignVCenter);
    }
    // The stretch pushes the time label to the right end of the line.
    ligne->addStretch(1);
    ligne->addSpacing(4);
    QLabel* quand = carteTexte(nouveaute.quand, TextStyle::caption2, Theme::secondaryText());
    quand->setObjectName(QStringLiteral("quand"));
    ligne->addWidget(quand, 0, Qt::AlignVCenter);
    colonne->addLayout(ligne);
    // A long subject is cut at the right with an ellipsis instead of widening the card.
    auto* sujet = new LibelleElide(nouveaute.sujet, Qt::ElideRight);
    sujet->setObjectName(QStringLiteral("sujet"));
    sujet->setFont(textstyle::font(TextStyle::caption));
    themed::setTextColour(*sujet, Theme::text());
    colonne->addWidget(sujet);
    rangee->addLayout(colonne, 1);
    rangee->addWidget(carteChevron(), 0, Qt::AlignTop);
    bouton->laisserPasser();
    // Each row's target is copied, like the tiles'.
    connect(bouton, &QAbstractButton::clicked, this, [this, cible = nouveaute.cible] { ouvrir(cible); });
    return bouton;
}

void VueRapideConsole::ouvrir(const SidebarItem& cible)
{
    // With no callback set, tile and row clicks do nothing.
    if (m_pousser) {
        m_pousser(cible);
    }
}

// Static and taking the console by reference, so the task does not depend on the card still
// existing. The result of marquerVus is discarded, and chargerEvenements runs whatever it
// returned.
QCoro::Task<> VueRapideConsole::marquerToutCommeVu(Console& console)
{
    // A failure is let go: the reload shows what the server now holds either way.
    static_cast<void>(co_await console.marquerVus({}));
    co_await console.chargerEvenements();
}
