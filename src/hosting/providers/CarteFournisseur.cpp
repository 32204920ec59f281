/*
 * Builds the provider account card and keeps it in step with one Fournisseur. The header row
 * (tile, name, link, subtitle, markers, badge, fold button) sits above an editing panel (end date,
 * auto-renewal box, notes) that is shown only while unfolded. Each redraw goes through afficher,
 * which rebuilds a CarteFournisseurContent from the provider and applies it to every widget. Each
 * editing control writes the provider first, then calls the Actions callbacks, then redraws with
 * the subtitle kept in m_sousTitre. Signal blockers in afficher keep a redraw from being read back
 * as an edit.
 */
#include "hosting/providers/CarteFournisseur.h"

#include "hosting/deadlines/EditionEcheance.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "hosting/providers/CarteFournisseurContent.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"
#include "vault/editor/ChampExtensible.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// The provider's address: a click opens it in the browser (http and https only).
class CarteFournisseurLien : public QLabel
{
public:
    using QLabel::QLabel;
    QString adresse;

protected:
    // Acts on the release, not the press, and only when the release is still inside the label, so
    // dragging off the link cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            (void)workspace::openWebAddress(adresse);
        }
        // The base handler still runs for every button, so the label's own release handling is
        // kept.
        QLabel::mouseReleaseEvent(event);
    }
};
} // namespace

// The provider is held by reference, so it must outlive the card. The child widgets are created
// without a parent and are reparented once they are added to the layouts below.
CarteFournisseur::CarteFournisseur(Fournisseur& fournisseur, bool deplieDepart, Actions actions, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_fournisseur(fournisseur)
    , m_actions(std::move(actions))
    , m_deplie(deplieDepart)
    , m_tuile(new TuileSymbole(38, 10, textstyle::pixelSize(TextStyle::title3)))
    , m_nom(themed::plainLabel(QString(), Theme::text(), 1.0, QFont::Normal))
    , m_lien(new CarteFournisseurLien)
    , m_sousTitreLabel(themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal))
    , m_marqueNotes(new QLabel)
    , m_marqueAuto(new QLabel)
    , m_badge(new BadgeEcheance)
    , m_pliage(new SymbolButton(QStringLiteral("chevron.down"), Theme::secondaryText(), 18))
    , m_separateur(new SeparateurCarte)
    , m_edition(new QWidget)
    , m_date(new LigneDateFin)
    , m_auto(new QCheckBox)
    , m_notes(new ChampExtensible(2, 5))
{
    setObjectName(QStringLiteral("carteFournisseur"));
    // The card's own layout gets no margins because the header and the editing panel each set
    // their own 14-pixel margins.
    layout()->setContentsMargins(0, 0, 0, 0);
    // The language is read once here, so the tooltip, box label and placeholder keep it until the
    // card is rebuilt.
    const Language language = AppSettings::shared().language();

    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(14, 14, 14, 14);
    entete->setSpacing(14);
    m_tuile->setObjectName(QStringLiteral("fournisseurTuile"));
    entete->addWidget(m_tuile);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    m_nom->setObjectName(QStringLiteral("fournisseurNom"));
    m_nom->setFont(textstyle::font(TextStyle::headline));
    m_lien->setObjectName(QStringLiteral("fournisseurLien"));
    m_lien->setTextFormat(Qt::PlainText);
    m_lien->setFont(textstyle::font(TextStyle::caption));
    m_lien->setCursor(Qt::PointingHandCursor);
    themed::setTextColour(*m_lien, Theme::sky());
    m_sousTitreLabel->setObjectName(QStringLiteral("fournisseurSousTitre"));
    m_sousTitreLabel->setFont(textstyle::font(TextStyle::caption2));
    textes->addWidget(m_nom);
    textes->addWidget(m_lien);
    textes->addWidget(m_sousTitreLabel);
    entete->addLayout(textes);
    entete->addStretch(1);
    const int marque = symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
    m_marqueNotes->setObjectName(QStringLiteral("marqueNotes"));
    themed::setSymbol(*m_marqueNotes, QStringLiteral("note.text"), Theme::horizon(), marque);
    m_marqueAuto->setObjectName(QStringLiteral("marqueAuto"));
    m_marqueAuto->setToolTip(editionEcheance::renouvellementAutomatique(language));
    themed::setSymbol(*m_marqueAuto, QStringLiteral("arrow.triangle.2.circlepath"), Theme::ok(), marque);
    entete->addWidget(m_marqueNotes);
    entete->addWidget(m_marqueAuto);
    entete->addWidget(m_badge);
    m_pliage->setObjectName(QStringLiteral("pliageButton"));
    // Folding only redraws; it does not save.
    connect(m_pliage, &SymbolButton::clicked, this, &CarteFournisseur::basculer);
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
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(editionEcheance::notesIndication(language));
    edition->addWidget(m_notes);
    colonne->addWidget(m_edition);
    setContent(contenu);

    // The new end date comes from datePour, given the picked day and dateAffichee's value for the
    // current end date and now. The steps run in order: write, save, re-plan, then redraw, so the
    // badge and date row show the saved value. The redraw reuses the last subtitle.
    connect(m_date, &LigneDateFin::jourChoisi, this, [this](const QDate& jour) {
        m_fournisseur.dateFin =
            editionEcheance::datePour(jour, editionEcheance::dateAffichee(m_fournisseur.dateFin, maintenant()));
        m_actions.enregistrer();
        m_actions.replanifier();
        afficher(m_sousTitre);
    });
    // Clearing the date leaves dateFin empty. After the redraw, dateAbsente is true and the badge
    // is computed without a date.
    connect(m_date, &LigneDateFin::dateEffacee, this, [this] {
        m_fournisseur.dateFin.reset();
        m_actions.enregistrer();
        m_actions.replanifier();
        afficher(m_sousTitre);
    });
    // toggled also fires when the box is set from code; afficher blocks it there, so only a user
    // click saves.
    connect(m_auto, &QCheckBox::toggled, this, [this](bool coche) {
        m_fournisseur.renouvelleAuto = coche;
        m_actions.enregistrer();
        m_actions.replanifier();
        afficher(m_sousTitre);
    });
    // Notes only save, with no re-plan and no redraw. The notes marker shows only while folded, so
    // the next fold's redraw brings it up to date.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_fournisseur.notes = m_notes->toPlainText();
        m_actions.enregistrer();
    });
    // First draw with an empty subtitle; the line stays hidden until afficher is called with text.
    afficher(QString());
}

QDateTime CarteFournisseur::maintenant() const
{
    // An empty now function falls back to the system clock.
    return m_actions.now ? m_actions.now() : QDateTime::currentDateTime();
}

void CarteFournisseur::basculer()
{
    m_deplie = !m_deplie;
    afficher(m_sousTitre);
}

void CarteFournisseur::afficher(const QString& sousTitre)
{
    // Kept so that redraws started by the controls or the fold button show the same subtitle.
    m_sousTitre = sousTitre;
    const CarteFournisseurContent content = carteFournisseurContent(m_fournisseur, sousTitre, m_deplie, maintenant());
    m_tuile->setSymbole(content.symbole, content.teinte);
    m_nom->setText(content.nom);
    m_lien->setText(content.lien);
    // Valid because the constructor always creates m_lien as a CarteFournisseurLien. An empty
    // address leaves the click with nothing to open.
    static_cast<CarteFournisseurLien*>(m_lien)->adresse = content.adresse;
    m_lien->setVisible(!content.lien.isEmpty());
    m_sousTitreLabel->setText(content.sousTitre);
    m_sousTitreLabel->setVisible(!content.sousTitre.isEmpty());
    m_marqueNotes->setVisible(content.marqueNotes);
    m_marqueAuto->setVisible(content.marqueAuto);
    m_badge->setPastille(content.pastille);
    m_pliage->setSymbol(content.symbolePliage);
    m_separateur->setVisible(m_deplie);
    m_edition->setVisible(m_deplie);
    m_date->afficher(content.dateAffichee, content.dateAbsente);
    // Compared first, so an unchanged box is not touched. The blocker stops toggled from writing
    // the provider and saving again.
    if (m_auto->isChecked() != m_fournisseur.renouvelleAuto) {
        const QSignalBlocker silence(m_auto);
        m_auto->setChecked(m_fournisseur.renouvelleAuto);
    }
    // Replacing equal text would reset the cursor of the field being typed in, so it is replaced
    // only when the stored notes differ.
    if (m_notes->toPlainText() != m_fournisseur.notes) {
        const QSignalBlocker silence(m_notes);
        m_notes->setPlainText(m_fournisseur.notes);
    }
}
