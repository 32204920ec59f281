/*
 * Builds the mock-ups page and keeps its cards in step with a live query of the mock-up entries.
 * The constructor lays out a title page over a bar holding the add button and a scroll area. The
 * scroll area holds a centred column with the empty state, the introduction and the card list.
 * Each change of the query runs refresh, which orders and filters the entries, toggles the empty
 * state and the introduction, and reuses, creates or drops cards keyed by uid.
 */
#include "vault/maquettes/MaquettesView.h"

#include "model/AppSettings.h"
#include "model/vault/CredentialKind.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/ui/typography/TitrePastille.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/maquettes/MaquetteCard.h"
#include "vault/maquettes/MaquettesContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace
{
// This is the width of the column's content. With the margin on each side, the column is at most
// 640 + 2 × 20 = 680 wide.
constexpr int maquettesLargeurMax = 640;
constexpr int maquettesMarge = 20;
constexpr int maquettesEspacement = 14;
constexpr int maquettesGrandTitre = 34; // the large-title size of the empty state's symbol
// One tint is shared by the title symbol and the empty-state symbol.
const QString maquettesTeinte = QStringLiteral("ff8a5c");

store::Query<Credential> maquettesRequete()
{
    // Selects entries whose raw kind equals the mock-up kind, so entries of every other kind never
    // reach the page.
    return store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::maquette));
}
} // namespace

MaquettesView::MaquettesView(std::optional<QString> uidFiltre, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_uidFiltre(std::move(uidFiltre))
    , m_environment(std::move(environment))
    , m_fiches(m_environment.context, maquettesRequete(), this)
    , m_introduction(nullptr)
    , m_vide(new QWidget)
    , m_liste(new QVBoxLayout)
{
    setObjectName(QStringLiteral("maquettesView"));
    // The language is read once here. Texts built in the constructor keep it, while the title set
    // by refresh reads it again each time.
    const Language language = AppSettings::shared().language();

    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* barre = new QHBoxLayout;
    barre->setContentsMargins(maquettesMarge, 0, maquettesMarge, 0);
    barre->addStretch(1);
    auto* plus = new BoutonBarre(QStringLiteral("plus.circle"), Theme::sky());
    plus->setObjectName(QStringLiteral("addButton"));
    plus->setToolTip(maquettes::ajouter(language));
    plus->setAccessibleName(maquettes::ajouter(language));
    connect(plus, &BoutonBarre::clicked, this, &MaquettesView::ajouter);
    barre->addWidget(plus);
    pile->addLayout(barre);

    // The column, at most 640 wide, centred in the scroll area's width.
    auto* colonne = new QWidget;
    colonne->setObjectName(QStringLiteral("maquettesColumn"));
    colonne->setMaximumWidth(maquettesLargeurMax + 2 * maquettesMarge);
    auto* items = new QVBoxLayout(colonne);
    items->setContentsMargins(maquettesMarge, maquettesMarge, maquettesMarge, maquettesMarge);
    items->setSpacing(maquettesEspacement);

    m_vide->setObjectName(QStringLiteral("emptyState"));
    auto* vide = new QVBoxLayout(m_vide);
    vide->setContentsMargins(0, 60, 0, 0);
    vide->setSpacing(12);
    auto* palette = new QLabel;
    palette->setObjectName(QStringLiteral("emptySymbol"));
    palette->setAlignment(Qt::AlignCenter);
    themed::setSymbol(*palette,
                      QStringLiteral("paintpalette"),
                      ThemeColor::fixed(maquettesTeinte),
                      maquettesGrandTitre);
    vide->addWidget(palette);
    QLabel* texteVide = themed::plainLabel(maquettes::texteVide(language), Theme::secondaryText(), 1.0, QFont::Normal);
    texteVide->setObjectName(QStringLiteral("emptyLabel"));
    texteVide->setFont(textstyle::font(TextStyle::callout));
    texteVide->setAlignment(Qt::AlignCenter);
    texteVide->setWordWrap(true);
    vide->addWidget(texteVide);
    auto* ajout = new QPushButton(maquettes::ajouter(language));
    ajout->setObjectName(QStringLiteral("emptyAddButton"));
    themed::follow(*ajout, [ajout] {
        ajout->setIcon(
            symbols::icon(QStringLiteral("plus.circle.fill"), ajout->palette().color(QPalette::ButtonText), 16));
    });
    connect(ajout, &QPushButton::clicked, this, &MaquettesView::ajouter);
    vide->addWidget(ajout, 0, Qt::AlignHCenter);
    items->addWidget(m_vide);

    m_introduction =
        themed::plainLabel(maquettes::texteIntroduction(language), Theme::secondaryText(), 1.0, QFont::Normal);
    m_introduction->setObjectName(QStringLiteral("introductionLabel"));
    m_introduction->setFont(textstyle::font(TextStyle::caption));
    m_introduction->setWordWrap(true);
    items->addWidget(m_introduction);
    m_liste->setContentsMargins(0, 0, 0, 0);
    m_liste->setSpacing(maquettesEspacement);
    // Cards go into m_liste only, between the introduction and the final stretch, so cartes and
    // refresh can treat every item of it as a card slot.
    items->addLayout(m_liste);
    items->addStretch(1);

    auto* centre = new QWidget;
    auto* centrage = new QHBoxLayout(centre);
    centrage->setContentsMargins(0, 0, 0, 0);
    // Up to its maximum the column takes the width; beyond it the two stretches share what is left.
    centrage->addStretch(1);
    // For example, in a 1000-wide viewport the column stops at 680 and each outer stretch takes
    // about 160.
    centrage->addWidget(colonne, 1000);
    centrage->addStretch(1);
    auto* defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("maquettesScroll"));
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidget(centre);
    defilement->viewport()->setAutoFillBackground(false);
    centre->setAutoFillBackground(false); // the page paints the backdrop
    pile->addWidget(defilement, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    m_page = titrePage(contenu,
                       maquettes::titrePage(language),
                       QStringLiteral("paintpalette.fill"),
                       ThemeColor::fixed(maquettesTeinte),
                       QString());
    layout->addWidget(m_page);

    // Connected before the first refresh, so the cards are built once now and again on every
    // change of the query's results.
    connect(&m_fiches, &store::LiveQueryBase::changed, this, &MaquettesView::refresh);
    refresh();
}

QList<Credential*> MaquettesView::visibles() const
{
    return maquettes::visibles(m_fiches.results(), m_uidFiltre);
}

QString MaquettesView::titre() const
{
    return maquettes::titre(visibles(), m_uidFiltre, AppSettings::shared().language());
}

QList<MaquetteCard*> MaquettesView::cartes() const
{
    QList<MaquetteCard*> cartes;
    for (int index = 0; index < m_liste->count(); ++index) {
        // Items that are not card widgets are skipped, so the result holds only the cards, in
        // layout order.
        if (auto* carte = qobject_cast<MaquetteCard*>(m_liste->itemAt(index)->widget())) {
            cartes.append(carte);
        }
    }
    return cartes;
}

void MaquettesView::refresh()
{
    // The visible list is computed once here for the empty state, the introduction and the cards,
    // while titre computes it again.
    const QList<Credential*> fiches = visibles();
    m_page->pastille()->setTexte(titre());
    m_vide->setVisible(fiches.isEmpty());
    m_introduction->setVisible(maquettes::introduction(fiches, m_uidFiltre));

    // The cards leave the layout and come back in the new order; a card whose entry left goes with its state.
    while (QLayoutItem* item = m_liste->takeAt(0)) {
        delete item;
    }
    QSet<QString> gardees;
    for (Credential* fiche : fiches) {
        // operator[] inserts a null pointer for a new uid, so the test below creates its card.
        QPointer<MaquetteCard>& carte = m_cartes[fiche->uid];
        // A card is reused only if it still exists and holds this very Credential object. A
        // different object under the same uid gets a new card and loses the old card's state.
        if (!carte || &carte->fiche() != fiche) {
            if (carte) {
                carte->deleteLater();
            }
            // The card is created without a parent. addWidget below gives it the column as its
            // parent.
            carte = new MaquetteCard(*fiche, {m_environment.context, m_environment.session, m_environment.copier});
        }
        // Reused cards are redrawn too, so edits to their entry show.
        carte->redessiner();
        m_liste->addWidget(carte);
        gardees.insert(fiche->uid);
    }
    // Any uid not met above belongs to an entry no longer on the page. Its card is already out of
    // the layout after the first loop.
    for (auto it = m_cartes.begin(); it != m_cartes.end();) {
        if (gardees.contains(it.key())) {
            ++it;
            continue;
        }
        if (MaquetteCard* carte = it.value()) {
            carte->hide();
            // The card is hidden and unparented at once, so it leaves the screen now even though
            // its deletion waits for the event loop.
            carte->setParent(nullptr);
            carte->deleteLater(); // one of its buttons may be the one being clicked
        }
        // Erasing also drops slots whose QPointer went null, so the hash keeps only the uids of
        // the current list.
        it = m_cartes.erase(it);
    }
}

CredentialEditView* MaquettesView::ajout() const
{
    return m_ajout.data();
}

void MaquettesView::ajouter()
{
    // m_ajout becomes null when the sheet finishes, and also when it is destroyed, since QPointer
    // tracks its deletion.
    if (m_ajout) {
        return;
    }
    m_ajout = new CredentialEditView(m_environment.context,
                                     nullptr,
                                     CredentialKind::maquette,
                                     std::nullopt,
                                     nullptr,
                                     m_environment.session,
                                     this);
    m_ajout->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_ajout, &QDialog::finished, this, [this] {
        m_ajout = nullptr; // closed: it goes later, but a new one may open now
    });
    // open() shows the sheet and returns at once, so ajouter does not wait for a save. A new entry
    // reaches the page through the live query.
    m_ajout->open();
}

void MaquettesView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The viewport and the centre widget do not fill their background, so this fill shows behind
    // the whole scroll area.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
