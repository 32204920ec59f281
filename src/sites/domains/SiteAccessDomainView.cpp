/*
 * Builds the domain credentials page. A stacked widget shows either the lock screen or a scrolling
 * list, switching whenever the vault session reports a change in its unlocked state. refresh
 * throws away and rebuilds every site card from fresh fetches whenever Site or Credential data
 * change. Each card has a header and one row per entry, built from LigneAccesContent. Row buttons
 * open the editor or copy a user name at once. Copying a password first awaits the session's
 * unlock and stops if the page has gone away in the meantime.
 */
#include "sites/domains/SiteAccessDomainView.h"

#include "kit/FaceListe.h"
#include "kit/StatusDot.h"
#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// The site's symbol on a faint tile of its colour.
class SiteAccessTile : public QWidget
{
public:
    SiteAccessTile(QString symbol, ThemeColor colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_colour(std::move(colour))
    {
        // The fixed 34×34 size and the 9-pixel inset in paintEvent leave a 16×16 area for the
        // symbol.
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_colour.resolved(this);
        // The site colour draws the symbol at full strength, and a copy at 15% opacity fills the
        // rounded tile behind it.
        const QColor symbol = fill;
        fill.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        symbols::paint(painter, QRectF(rect()).adjusted(9, 9, -9, -9), m_symbol, symbol);
    }

private:
    QString m_symbol;
    ThemeColor m_colour;
};

QList<Credential*> siteAccessEntries(store::ModelContext& context)
{
    QList<Credential*> accesses = context.fetch<Credential>();
    // Only credentials whose kindRaw is 0 are kept for these cards.
    accesses.removeIf([](const Credential* entry) { return entry->kindRaw != 0; });
    return accesses;
}
} // namespace

SiteAccessDomainView::SiteAccessDomainView(QString domain, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_domain(std::move(domain))
    , m_environment(std::move(environment))
    , m_stack(new QStackedWidget)
    , m_liste(nullptr)
    , m_cards(nullptr)
{
    setObjectName(QStringLiteral("siteAccessDomainView"));
    const Language language = AppSettings::shared().language();
    m_verrou = new Verrou(
        {siteAccess::explication(language), siteAccess::deverrouiller(language), siteAccess::refus(language)},
        Theme::sky(),
        [&session = m_environment.session] { return session.unlock(); });

    auto* liste = new FaceListe(siteAccess::nouvelAcces(language), QStringLiteral("accessScroll"));
    m_liste = liste;
    // A null entry makes editer open the editor on a new site-access entry.
    connect(liste->nouveau(), &QPushButton::clicked, this, [this] { editer(nullptr); });
    liste->defilement()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The confirmation label sits above the cards in the same column and starts hidden until
    // setCopie shows it.
    m_confirmation = themed::plainLabel(QString(), Theme::ok(), 0.85, QFont::Normal);
    m_confirmation->setObjectName(QStringLiteral("copyConfirmation"));
    m_confirmation->hide();
    liste->colonne()->addWidget(m_confirmation);
    // The cards get their own layout, so refresh can empty and refill it without touching the
    // confirmation label.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(FaceListe::espacement);
    liste->colonne()->addLayout(m_cards);

    m_stack->addWidget(m_verrou);
    m_stack->addWidget(m_liste);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(m_stack, m_domain, QStringLiteral("person.badge.key.fill"), Theme::sky(), QString()));

    // The page follows the session closing and reopening. The connection below rebuilds only for
    // Site or Credential changes and ignores other model types.
    connect(&m_environment.session, &VaultSession::unlockedChanged, this, &SiteAccessDomainView::follow);
    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("Site")) || types.contains(QStringLiteral("Credential"))) {
            refresh();
        }
    });
    // Applies the session's present state now instead of waiting for a signal, then builds the
    // cards once.
    follow(m_environment.session.unlocked());
    refresh();
}

bool SiteAccessDomainView::listeVisible() const
{
    return m_stack->currentWidget() == m_liste;
}

void SiteAccessDomainView::follow(bool unlocked)
{
    // The cast gives both branches the common type QWidget*. The stack is switched by widget, not
    // by index.
    m_stack->setCurrentWidget(unlocked ? m_liste : static_cast<QWidget*>(m_verrou));
    if (unlocked) {
        // Unlocking clears the refused mark, so the lock screen no longer shows a failure the next
        // time it appears.
        m_verrou->setRefusee(false);
    }
}

void SiteAccessDomainView::refresh()
{
    const Language language = AppSettings::shared().language();
    // Every refresh empties the cards layout and builds all cards anew, so nothing inside a card
    // survives a refresh.
    viderDisposition(*m_cards);
    const QList<Site*> sites = sitesDuDomaine(m_environment.context.fetch<Site>(), m_domain);
    // Credentials are fetched once here and shared by every card. accesDe filters them per site.
    const QList<Credential*> accesses = siteAccessEntries(m_environment.context);
    for (Site* site : sites) {
        m_cards->addWidget(carteSite(*site, accesses, language));
    }
    // A domain with no sites shows a single text instead of cards.
    if (sites.isEmpty()) {
        QLabel* vide = themed::plainLabel(siteAccess::vide(language), Theme::secondaryText(), 0.95, QFont::Normal);
        vide->setObjectName(QStringLiteral("emptyDomainLabel"));
        m_cards->addWidget(vide);
    }
}

// The card holds a header (tile, status dot, host, type, name tag), a divider, and one row per
// applicable entry, or a "no access" line when there are none. The card also stores the site's
// persistent id in its siteId property.
QWidget* SiteAccessDomainView::carteSite(Site& site, const QList<Credential*>& accesses, Language language)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new SiteAccessTile(site.icone(), site.iconeCouleur()));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* hostRow = new QHBoxLayout;
    hostRow->setSpacing(7);
    auto* dot = new StatusDot(site.status(), 8);
    hostRow->addWidget(dot);
    QLabel* host = themed::plainLabel(site.host(), Theme::text(), 0.95, QFont::DemiBold);
    // The style hint and the generic family together ask for a monospace font for the host name.
    QFont mono = host->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    host->setFont(mono);
    host->setObjectName(QStringLiteral("hostLabel"));
    hostRow->addWidget(host);
    hostRow->addStretch(1);
    lines->addLayout(hostRow);
    QLabel* type = themed::plainLabel(siteAccess::type(language) + QStringLiteral(" : ") + typeSite(site),
                                      Theme::secondaryText(),
                                      0.85,
                                      QFont::Normal);
    type->setObjectName(QStringLiteral("typeLabel"));
    lines->addWidget(type);
    header->addLayout(lines);
    header->addStretch(1);
    auto* name = new TagBadge(site.name, Theme::horizon());
    name->setObjectName(QStringLiteral("siteNameTag"));
    header->addWidget(name);
    column->addLayout(header);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    themed::setBackground(*divider, Theme::panelStroke());
    column->addWidget(divider);

    const QList<Credential*> entries = accesDe(site, accesses);
    for (Credential* entry : entries) {
        column->addWidget(ligne(ligneAcces(*entry, language), language));
    }
    if (entries.isEmpty()) {
        QLabel* none =
            themed::plainLabel(siteAccess::aucunAcces(language), Theme::secondaryText(), 0.85, QFont::Normal);
        none->setObjectName(QStringLiteral("noAccessLabel"));
        column->addWidget(none);
    }

    auto* card = new CardBackground(content);
    card->setObjectName(QStringLiteral("siteCard"));
    card->setProperty("siteId", site.persistentId());
    return card;
}

// A row holds the role-tinted person icon, a flat button holding the name labels that opens the
// editor, the role tag, an optional scope text and the copy buttons.
QWidget* SiteAccessDomainView::ligne(const LigneAccesContent& content, Language language)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("accessRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* person = new QLabel;
    person->setFixedWidth(16);
    themed::setSymbol(*person, QStringLiteral("person.fill"), content.roleTint, 11);
    layout->addWidget(person);

    auto* edit = new QPushButton;
    edit->setObjectName(QStringLiteral("editAccessButton"));
    edit->setFlat(true);
    edit->setCursor(Qt::PointingHandCursor);
    auto* label = new QVBoxLayout(edit);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(1);
    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(6);
    QLabel* main = themed::plainLabel(content.main, Theme::text(), 0.95, QFont::Normal);
    main->setObjectName(QStringLiteral("mainLabel"));
    // Labels inside the button let mouse events pass, so clicks anywhere on the text reach the
    // button.
    main->setAttribute(Qt::WA_TransparentForMouseEvents);
    mainRow->addWidget(main);
    if (!content.displayName.isEmpty()) {
        QLabel* display = themed::plainLabel(content.displayName, Theme::secondaryText(), 0.85, QFont::Normal);
        display->setObjectName(QStringLiteral("displayNameLabel"));
        display->setAttribute(Qt::WA_TransparentForMouseEvents);
        mainRow->addWidget(display);
    }
    mainRow->addStretch(1);
    label->addLayout(mainRow);
    if (!content.details.isEmpty()) {
        QLabel* details = themed::plainLabel(content.details, Theme::secondaryText(), 0.78, QFont::Normal);
        details->setObjectName(QStringLiteral("detailsLabel"));
        details->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(details);
    }
    // The button has its own inner layout, so its minimum size is raised to the labels' preferred
    // size to keep them fully shown.
    edit->setMinimumHeight(label->sizeHint().height());
    edit->setMinimumWidth(label->sizeHint().width());
    Credential* entry = content.entry;
    connect(edit, &QPushButton::clicked, this, [this, entry] { editer(entry); });
    layout->addWidget(edit);

    auto* role = new TagBadge(content.role, content.roleTint);
    role->setObjectName(QStringLiteral("roleTag"));
    layout->addWidget(role);
    if (!content.scope.isEmpty()) {
        QLabel* scope = themed::plainLabel(content.scope, Theme::secondaryText(), 0.78, QFont::Normal);
        scope->setObjectName(QStringLiteral("scopeLabel"));
        layout->addWidget(scope);
    }
    layout->addStretch(1);
    // The user-name copy button appears only when the entry has a user name.
    if (content.canCopyUser) {
        auto* user = new SymbolButton(QStringLiteral("person.crop.circle"), Theme::secondaryText(), 18);
        user->setObjectName(QStringLiteral("copyUserButton"));
        user->setHelp(siteAccess::identifiant(language));
        connect(user, &SymbolButton::clicked, this, [this, entry] { copierIdentifiant(*entry); });
        layout->addWidget(user);
    }
    auto* password = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), 18);
    password->setObjectName(QStringLiteral("copyPasswordButton"));
    password->setHelp(siteAccess::copier(language));
    // copierMotDePasse is a coroutine. Detaching it lets the click handler return without awaiting
    // it.
    connect(password, &SymbolButton::clicked, this, [this, entry] { async::detach(copierMotDePasse(entry)); });
    layout->addWidget(password);
    return row;
}

void SiteAccessDomainView::copierIdentifiant(Credential& entry)
{
    // Copying a user name needs no unlock. The user name is copied at once and the confirmation is
    // set.
    m_environment.copier(entry.username);
    setCopie(siteAccess::identifiant(AppSettings::shared().language()));
}

QCoro::Task<> SiteAccessDomainView::copierMotDePasse(Credential* entry)
{
    // The QPointer shows whether the view was destroyed while the unlock was awaited. Members are
    // touched only if it is still set.
    QPointer<SiteAccessDomainView> self(this);
    const bool ouvert = co_await m_environment.session.unlock();
    if (!self) {
        co_return;
    }
    if (!ouvert) {
        // A refused unlock marks the lock screen as refused, and nothing is copied.
        m_verrou->setRefusee(true);
        co_return;
    }
    // The password is read only after the session is open and goes straight to the copier
    // callback. It is never shown in the view.
    const QString motDePasse = Vault::password(*entry);
    if (motDePasse.isEmpty()) {
        co_return; // no password stored: nothing to copy
    }
    m_environment.copier(motDePasse);
    setCopie(siteAccess::motDePasse(AppSettings::shared().language()));
}

void SiteAccessDomainView::setCopie(const QString& copie)
{
    // The word is kept for copie(). For example, "Password" in English shows "Password — copied".
    // An empty word hides the label again.
    m_copie = copie;
    const Language language = AppSettings::shared().language();
    m_confirmation->setText(m_copie + QStringLiteral(" — ") + siteAccess::copie(language));
    m_confirmation->setVisible(!m_copie.isEmpty());
}

void SiteAccessDomainView::editer(Credential* entry)
{
    // The editor callback is optional, and without it nothing happens. A null entry opens a new
    // site-access credential.
    if (m_environment.presenterFeuille) {
        m_environment.presenterFeuille(
            Feuille(Feuille::CredentialEditView{entry, CredentialKind::siteAccess, std::nullopt, nullptr}));
    }
}

void SiteAccessDomainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole page is filled with the night colour before any child widget paints.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
