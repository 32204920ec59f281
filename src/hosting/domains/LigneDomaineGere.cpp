/*
 * A card widget showing one managed domain, editable in place once unfolded. Each control edit
 * writes straight into the referenced DomaineGere and then runs the page's callbacks: a save every
 * time, plus a reminder re-plan when the date or auto-renewal changes. ligneDomaineGereContent
 * computes what the row displays, and redessiner applies it after construction, after each
 * afficher and after most edits. The row keeps a reference to the domain, so the domain must
 * outlive the row.
 */
#include "hosting/domains/LigneDomaineGere.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/domains/LigneDomaineGereContent.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/editor/ChampExtensible.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// Runs a copy of the page's callback: the page may hand the row new callbacks while one of them runs (a
// save redraws the page), and the one running must outlive that.
void ligneDomaineAppeler(std::function<void()> action)
{
    // An empty callback is skipped, so a row clicked before afficher, or one with no move in that
    // direction, does nothing.
    if (action) {
        action();
    }
}
} // namespace

LigneDomaineGere::LigneDomaineGere(DomaineGere& domaine, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_domaine(domaine)
    , m_nom(themed::plainLabel(QString(), Theme::text(), 1.0, QFont::Normal))
    , m_marqueNotes(new QLabel)
    , m_marqueAuto(new QLabel)
    , m_badge(new BadgeEcheance)
    , m_monter(new BoutonSymboleAttenue(QStringLiteral("chevron.up"), Theme::secondaryText(), 13))
    , m_descendre(new BoutonSymboleAttenue(QStringLiteral("chevron.down"), Theme::secondaryText(), 13))
    , m_pliage(new SymbolButton(QStringLiteral("chevron.down"), Theme::secondaryText(), 18))
    , m_separateur(new SeparateurCarte)
    , m_edition(new QWidget)
    , m_date(new LigneDateFin)
    , m_auto(new QCheckBox)
    , m_rangeeHebergeur(new QWidget)
    , m_hebergeur(new QComboBox)
    , m_notes(new ChampExtensible(2, 5))
    , m_supprimer(new QPushButton)
{
    setObjectName(QStringLiteral("ligneDomaineGere"));
    // Zero margins on the card's own layout let the header and the editing area set their own
    // padding.
    layout()->setContentsMargins(0, 0, 0, 0);
    const Language language = AppSettings::shared().language();

    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(14, 14, 14, 14);
    entete->setSpacing(12);
    auto* tuile = new TuileSymbole(32, 8, textstyle::pixelSize(TextStyle::callout));
    tuile->setSymbole(QStringLiteral("globe"), Theme::sky());
    entete->addWidget(tuile);
    m_nom->setObjectName(QStringLiteral("domaineNom"));
    m_nom->setFont(textstyle::font(TextStyle::headline));
    entete->addWidget(m_nom);
    entete->addStretch(1);
    // Both marker icons share one box size, taken from the caption text size.
    const int marque = symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
    m_marqueNotes->setObjectName(QStringLiteral("marqueNotes"));
    themed::setSymbol(*m_marqueNotes, QStringLiteral("note.text"), Theme::horizon(), marque);
    m_marqueAuto->setObjectName(QStringLiteral("marqueAuto"));
    m_marqueAuto->setToolTip(editionEcheance::renouvellementAutomatique(language));
    themed::setSymbol(*m_marqueAuto, QStringLiteral("arrow.triangle.2.circlepath"), Theme::ok(), marque);
    entete->addWidget(m_marqueNotes);
    entete->addWidget(m_marqueAuto);
    entete->addWidget(m_badge);
    auto* deplacements = new QVBoxLayout;
    deplacements->setSpacing(3);
    m_monter->setObjectName(QStringLiteral("monterButton"));
    m_monter->setHelp(ligneDomaineGere::monter(language));
    m_descendre->setObjectName(QStringLiteral("descendreButton"));
    m_descendre->setHelp(ligneDomaineGere::descendre(language));
    deplacements->addWidget(m_monter);
    deplacements->addWidget(m_descendre);
    entete->addLayout(deplacements);
    m_pliage->setObjectName(QStringLiteral("pliageButton"));
    entete->addWidget(m_pliage);
    colonne->addLayout(entete);

    colonne->addWidget(m_separateur);
    auto* edition = new QVBoxLayout(m_edition);
    edition->setContentsMargins(14, 14, 14, 14);
    edition->setSpacing(12);
    edition->addWidget(m_date);
    m_auto->setObjectName(QStringLiteral("renouvellementAutoCheck"));
    m_auto->setText(editionEcheance::renouvellementAutomatique(language));
    edition->addWidget(m_auto);
    auto* hebergement = new QHBoxLayout(m_rangeeHebergeur);
    hebergement->setContentsMargins(0, 0, 0, 0);
    hebergement->addWidget(
        themed::plainLabel(editionEcheance::hebergement(language), Theme::text(), 1.0, QFont::Normal));
    m_hebergeur->setObjectName(QStringLiteral("hebergeurPicker"));
    m_hebergeur->setAccessibleName(editionEcheance::hebergement(language));
    m_hebergeur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    hebergement->addWidget(m_hebergeur);
    hebergement->addStretch(1);
    edition->addWidget(m_rangeeHebergeur);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(editionEcheance::notesIndication(language));
    edition->addWidget(m_notes);
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    m_supprimer->setObjectName(QStringLiteral("supprimerDomaineButton"));
    m_supprimer->setText(editionEcheance::supprimer(language));
    m_supprimer->setFlat(true);
    m_supprimer->setCursor(Qt::PointingHandCursor);
    // The lambda resolves the down colour against the appearance around the button, then sets both
    // the icon and the text colour from it.
    themed::follow(*m_supprimer, [this] {
        const QColor rouge = Theme::down().resolved(themed::appearanceAround(*m_supprimer));
        m_supprimer->setIcon(symbols::icon(QStringLiteral("trash"), rouge, 16));
        QPalette palette = m_supprimer->palette();
        palette.setColor(QPalette::ButtonText, rouge);
        m_supprimer->setPalette(palette);
    });
    bas->addWidget(m_supprimer);
    edition->addLayout(bas);
    colonne->addWidget(m_edition);
    setContent(contenu);

    // Move clicks go through ligneDomaineAppeler, so a row with no neighbour on that side, whose
    // callback is empty, ignores the click; redessiner also disables that button.
    connect(m_monter, &SymbolButton::clicked, this, [this] { ligneDomaineAppeler(m_actions.monter); });
    connect(m_descendre, &SymbolButton::clicked, this, [this] { ligneDomaineAppeler(m_actions.descendre); });
    connect(m_pliage, &SymbolButton::clicked, this, &LigneDomaineGere::basculer);
    connect(m_date, &LigneDateFin::jourChoisi, this, [this](const QDate& jour) {
        // The new day is combined with the date shown, not the stored one. With no end date
        // stored, dateAffichee supplies the date a year from now that the picker displays.
        m_domaine.dateFin =
            editionEcheance::datePour(jour, editionEcheance::dateAffichee(m_domaine.dateFin, maintenant()));
        ligneDomaineAppeler(m_actions.enregistrer);
        // Each call copies the callback as it is read, so if saving makes the page hand this row
        // new actions, replanifier is taken from the new m_actions.
        ligneDomaineAppeler(m_actions.replanifier);
        redessiner();
    });
    connect(m_date, &LigneDateFin::dateEffacee, this, [this] {
        // Clearing makes the domain dateless; after redessiner, the badge and the picker show the
        // absent state.
        m_domaine.dateFin.reset();
        ligneDomaineAppeler(m_actions.enregistrer);
        ligneDomaineAppeler(m_actions.replanifier);
        redessiner();
    });
    connect(m_auto, &QCheckBox::toggled, this, [this](bool coche) {
        m_domaine.renouvelleAuto = coche;
        ligneDomaineAppeler(m_actions.enregistrer);
        ligneDomaineAppeler(m_actions.replanifier);
        redessiner();
    });
    // Changing the host only saves; unlike date and renewal edits, it neither re-plans nor
    // redraws.
    connect(m_hebergeur, &QComboBox::activated, this, [this](int index) {
        m_domaine.hebergeurNom = ligneDomaineGere::hebergeurPour(m_hebergeurs, index);
        ligneDomaineAppeler(m_actions.enregistrer);
    });
    // Saves on every change of the text, keystroke by keystroke, with no redraw.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_domaine.notes = m_notes->toPlainText();
        ligneDomaineAppeler(m_actions.enregistrer);
    });
    connect(m_supprimer, &QPushButton::clicked, this, [this] { ligneDomaineAppeler(m_actions.supprimer); });
    redessiner();
}

QDateTime LigneDomaineGere::maintenant() const
{
    // Uses the page's clock when it gave one, else the system clock; every date the row computes
    // goes through here.
    return m_actions.now ? m_actions.now() : QDateTime::currentDateTime();
}

void LigneDomaineGere::basculer()
{
    m_deplie = !m_deplie;
    redessiner();
}

void LigneDomaineGere::afficher(const QList<Fournisseur*>& hebergeurs, Actions actions)
{
    // Replaces every callback at once, so a callback left empty, such as monter on the first row,
    // disables that move.
    m_hebergeurs = hebergeurs;
    m_actions = std::move(actions);
    redessiner();
}

void LigneDomaineGere::redessiner()
{
    // The move flags are just whether each callback is set, so the buttons are enabled only when
    // the page supplied that move.
    const LigneDomaineGereContent content = ligneDomaineGereContent(m_domaine,
                                                                    m_hebergeurs,
                                                                    bool(m_actions.monter),
                                                                    bool(m_actions.descendre),
                                                                    m_deplie,
                                                                    maintenant());
    m_nom->setText(content.nom);
    m_marqueNotes->setVisible(content.marqueNotes);
    m_marqueAuto->setVisible(content.marqueAuto);
    m_badge->setPastille(content.pastille);
    m_monter->setEnabled(content.peutMonter);
    m_descendre->setEnabled(content.peutDescendre);
    m_pliage->setSymbol(content.symbolePliage);
    m_separateur->setVisible(m_deplie);
    m_edition->setVisible(m_deplie);
    m_date->afficher(content.dateAffichee, content.dateAbsente);
    // Sets the checkbox only when it differs, with signals blocked, so a redraw never fires
    // toggled and saves the domain again.
    if (m_auto->isChecked() != m_domaine.renouvelleAuto) {
        const QSignalBlocker silence(m_auto);
        m_auto->setChecked(m_domaine.renouvelleAuto);
    }
    m_rangeeHebergeur->setVisible(content.choixHebergeur);
    QStringList actuels;
    for (int index = 0; index < m_hebergeur->count(); ++index) {
        actuels.append(m_hebergeur->itemText(index));
    }
    // The combo is rebuilt only when its item texts differ from the computed list, which keeps it
    // steady across the frequent redraws.
    if (actuels != content.hebergeurs) {
        m_hebergeur->clear();
        m_hebergeur->addItems(content.hebergeurs);
    }
    // -1 leaves no item selected when the stored host is not in the list.
    m_hebergeur->setCurrentIndex(content.hebergeurChoisi);
    // Replacing the text while the user types would reset the cursor, so it is replaced only when
    // it differs, and with signals blocked so textChanged does not save again.
    if (m_notes->toPlainText() != m_domaine.notes) {
        const QSignalBlocker silence(m_notes);
        m_notes->setPlainText(m_domaine.notes);
    }
}
