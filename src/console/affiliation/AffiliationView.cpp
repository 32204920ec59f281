/*
 * Builds the affiliate programme page as a stack of two faces, the vault lock card and a scrolling
 * list, and rebuilds it from an AffiliationContent each time refresh runs. A live query of the
 * vault entries whose kind is affiliation, sorted by label, triggers refresh, and so does the
 * session's unlocked flag. Each copy also triggers it, because the label copied last decides the
 * banner. refresh picks the face and clears the cards, and only when unlocked does it set the
 * banner and the empty text and build one card per programme through carte and champ. The copy and
 * edit buttons act only through the environment's callbacks, and only when those are set.
 */
#include "console/affiliation/AffiliationView.h"

#include "kit/FaceListe.h"
#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/VaultSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// The page's colour, shared by each card's tile and by the page title so that both match.
ThemeColor affiliationTint()
{
    return ThemeColor::fixed(QStringLiteral("e37bd4"));
}

// The page's symbol on a faint tile of its colour.
class AffiliationTile : public QWidget
{
public:
    explicit AffiliationTile(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill is the symbol colour at 15% opacity, a faint backing. The symbol is inset 8 px
        // on each side, so on the 32 px tile it is drawn in a 16 by 16 square.
        const QColor symbol = affiliationTint().resolved(this);
        QColor fill = symbol;
        fill.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        symbols::paint(painter, QRectF(rect()).adjusted(8, 8, -8, -8), QStringLiteral("percent"), symbol);
    }
};
} // namespace

// The query keeps only entries whose raw kind equals the affiliation kind widened to qint64, and
// sorts them by label with text::lessThan. It is parented to the view, so it is deleted along with
// it.
AffiliationView::AffiliationView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_programmes(new store::LiveQuery<Credential>(
          m_environment.context,
          store::Query<Credential>()
              .where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::affiliation))
              .sortBy(&Credential::label, text::lessThan),
          this))
    , m_stack(new QStackedWidget)
{
    setObjectName(QStringLiteral("affiliationView"));
    const Language language = AppSettings::shared().language();
    // The lock card of the domain credentials page, without its refusal line: a refused check shows nothing.
    m_verrou = new Verrou({siteAccess::explication(language), siteAccess::deverrouiller(language), QString()},
                          Theme::sky(),
                          [&session = m_environment.session] { return session.unlock(); });

    // FaceListe supplies the new-entry button, the scroll area and the column the rows go into.
    // Its button opens the editor with a null entry, which means a new affiliation entry.
    auto* liste = new FaceListe(siteAccess::nouvelAcces(language), QStringLiteral("affiliationScroll"));
    m_liste = liste;
    connect(liste->nouveau(), &QPushButton::clicked, this, [this] { editer(nullptr); });
    liste->defilement()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The banner row starts hidden, and refresh shows it only when the content carries a non-empty
    // banner text.
    m_banniere = new QWidget;
    m_banniere->setObjectName(QStringLiteral("copyBannerRow"));
    auto* banniere = new QHBoxLayout(m_banniere);
    banniere->setContentsMargins(0, 0, 0, 0);
    banniere->setSpacing(5);
    auto* coche = new QLabel;
    themed::setSymbol(*coche, QStringLiteral("checkmark.circle.fill"), Theme::ok(), 12);
    banniere->addWidget(coche);
    m_banniereTexte = themed::plainLabel(QString(), Theme::ok(), 0.85, QFont::Normal);
    m_banniereTexte->setObjectName(QStringLiteral("copyBanner"));
    banniere->addWidget(m_banniereTexte);
    banniere->addStretch(1);
    m_banniere->hide();
    liste->colonne()->addWidget(m_banniere);
    // Its text is set once here in the language read at construction; refresh only shows or hides
    // it.
    m_vide = themed::plainLabel(affiliation::vide(language), Theme::secondaryText(), 0.95, QFont::Normal);
    m_vide->setObjectName(QStringLiteral("emptyLabel"));
    m_vide->setContentsMargins(0, 30, 0, 0);
    m_vide->setWordWrap(true);
    m_vide->hide();
    liste->colonne()->addWidget(m_vide);
    // A layout of its own that holds only the cards, so refresh can empty it without touching the
    // banner or the empty label above it.
    m_cartes = new QVBoxLayout;
    m_cartes->setSpacing(FaceListe::espacement);
    liste->colonne()->addLayout(m_cartes);

    // The lock card is added first and the list second; refresh switches between them by widget
    // pointer, not by index.
    m_stack->addWidget(m_verrou);
    m_stack->addWidget(m_liste);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(m_stack,
                                affiliation::titre(language),
                                QStringLiteral("percent"),
                                affiliationTint(),
                                affiliation::info(language)));

    // Both the session and the query push their changes here. The first refresh picks the face
    // before the view is ever shown.
    connect(&m_environment.session, &VaultSession::unlockedChanged, this, &AffiliationView::refresh);
    connect(m_programmes, &store::LiveQueryBase::changed, this, &AffiliationView::refresh);
    refresh();
}

bool AffiliationView::listeVisible() const
{
    return m_stack->currentWidget() == m_liste;
}

QList<Credential*> AffiliationView::programmes() const
{
    return m_programmes->results();
}

void AffiliationView::refresh()
{
    // The language is read on each pass, so cards rebuilt after a language change use the new
    // texts.
    const Language language = AppSettings::shared().language();
    const AffiliationContent content =
        affiliationContent(programmes(), m_environment.session.unlocked(), m_copie, language);
    m_stack->setCurrentWidget(content.verrouille ? static_cast<QWidget*>(m_verrou) : m_liste);
    // The cards are emptied before the lock test, so locking also discards the cards built while
    // unlocked.
    viderDisposition(*m_cartes);
    if (content.verrouille) {
        return; // no card exists behind the lock
    }
    // The banner and the empty label keep their last state while locked; the lock card hides them
    // anyway.
    m_banniereTexte->setText(content.banniere);
    m_banniere->setVisible(!content.banniere.isEmpty());
    m_vide->setVisible(!content.vide.isEmpty());
    for (const CarteProgramme& carteContent : content.cartes) {
        m_cartes->addWidget(carte(carteContent, language));
    }
}

// Builds one card: a header with the tile, the title and optional partner line, the optional open
// button and the edit chevron, then a divider, then one row of copyable fields followed by a
// stretch.
QWidget* AffiliationView::carte(const CarteProgramme& content, Language language)
{
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(11);
    header->addWidget(new AffiliationTile);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = themed::plainLabel(content.titre, Theme::text(), 1.0, QFont::DemiBold);
    title->setObjectName(QStringLiteral("titleLabel"));
    titles->addWidget(title);
    if (!content.partenaire.isEmpty()) {
        QLabel* partner = themed::plainLabel(content.partenaire, Theme::secondaryText(), 0.85, QFont::Normal);
        partner->setObjectName(QStringLiteral("partnerLabel"));
        titles->addWidget(partner);
    }
    header->addLayout(titles);
    header->addStretch(1);
    if (!content.adresseTableau.isEmpty()) {
        auto* open = new QPushButton(affiliation::ouvrir(language));
        open->setObjectName(QStringLiteral("openDashboardButton"));
        themed::follow(*open, [open] {
            open->setIcon(symbols::icon(QStringLiteral("arrow.up.forward.square"), Theme::text().resolved(open), 14));
        });
        // The address is copied into the lambda because `content` belongs to the
        // AffiliationContent that refresh drops once the cards are built.
        const QString adresse = content.adresseTableau;
        connect(open, &QPushButton::clicked, this, [adresse] { workspace::openWebAddress(adresse); });
        header->addWidget(open);
    }
    auto* edit = new SymbolButton(QStringLiteral("chevron.forward.circle"), Theme::sky(), 22);
    edit->setObjectName(QStringLiteral("editButton"));
    // Only the raw pointer is captured; the struct's own note on `entry` is what keeps it valid
    // after the card is gone.
    Credential* entry = content.entry;
    connect(edit, &SymbolButton::clicked, this, [this, entry] { editer(entry); });
    header->addWidget(edit);
    column->addLayout(header);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    themed::setBackground(*divider, Theme::panelStroke());
    column->addWidget(divider);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(22);
    for (const ChampAffiliation& field : content.champs) {
        fields->addWidget(champ(field));
    }
    fields->addStretch(1);
    column->addLayout(fields);

    auto* card = new CardBackground(inside);
    card->setObjectName(QStringLiteral("programmeCard"));
    card->setProperty("entryId", entry->persistentId());
    return card;
}

// Each field is a small column: the label above, then the value in a monospace, mouse-selectable
// label next to its copy button.
QWidget* AffiliationView::champ(const ChampAffiliation& content)
{
    auto* field = new QWidget;
    field->setObjectName(QStringLiteral("champ"));
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* label = themed::plainLabel(content.label, Theme::secondaryText(), 0.75, QFont::Normal);
    label->setObjectName(QStringLiteral("champLabel"));
    column->addWidget(label);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel* value = themed::plainLabel(content.valeur, Theme::text(), 0.95, QFont::Normal);
    value->setObjectName(QStringLiteral("champValue"));
    QFont mono = value->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    value->setFont(mono);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(value);
    auto* copy = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), 18);
    copy->setObjectName(QStringLiteral("copyButton"));
    copy->setHelp(content.label);
    // The field is captured by value for the same reason as the address in carte: the reference
    // points into content that refresh discards.
    connect(copy, &SymbolButton::clicked, this, [this, content] { copier(content.label, content.valeur); });
    row->addWidget(copy);
    column->addLayout(row);
    return field;
}

// The copy goes through the environment only when a callback is set. The label is stored either
// way, and refresh then rebuilds the cards with the banner naming it.
void AffiliationView::copier(const QString& label, const QString& valeur)
{
    if (m_environment.copier) {
        m_environment.copier(valeur);
    }
    m_copie = label;
    refresh();
}

// A null entry opens the editor on a new entry of the affiliation kind. Without a presenter
// callback nothing happens.
void AffiliationView::editer(Credential* entry)
{
    if (m_environment.presenterFeuille) {
        m_environment.presenterFeuille(
            Feuille(Feuille::CredentialEditView{entry, CredentialKind::affiliation, std::nullopt, nullptr}));
    }
}

// Fills the whole view with the night colour behind both faces.
void AffiliationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
