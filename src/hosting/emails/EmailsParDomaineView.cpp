/*
 * Builds the e-mail accounts page as a stacked widget that switches between the vault lock face
 * and a list face whose sections and rows are rebuilt from scratch on every refresh. refresh
 * computes the page content from the live query's results, the page's domain and the newest
 * address being deleted at the host. It runs when the query changes, when Site models change,
 * after a reveal toggle, and before and after a host deletion. State that must outlive those
 * rebuilds is kept on the view and keyed by uid or address: which rows are revealed, the secrets
 * read, and the deletions in progress. Row buttons lead to basculer, copier, ouvrir and
 * demanderSuppression, and every error goes through setErreurServeur, which queues
 * presenterErreur.
 */
#include "hosting/emails/EmailsParDomaineView.h"

#include "hosting/cpanel/EmailCpanel.h"
#include "hosting/emails/RetraitAdresse.h"
#include "hosting/providers/Fournisseur.h"
#include "kit/FaceListe.h"
#include "kit/Verrou.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/async/Detach.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/MenuContextuel.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitreDePage.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// The envelope on a faint tile of the page's colour, at the head of each row.
class EmailsTuileEnveloppe : public QWidget
{
public:
    explicit EmailsTuileEnveloppe(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // Fixed at 32×32; paintEvent derives the symbol's margin from width(), so the envelope
        // stays centred at this size.
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One colour drives both layers: the symbol is Theme::ok resolved against this widget, and
        // the tile is that same colour at 14% opacity.
        const QColor symbole = Theme::ok().resolved(this);
        QColor fond = symbole;
        fond.setAlphaF(0.14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fond);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // The margin centres a square whose side is 1.3 times the callout pixel size; with a 13 px
        // callout, for example, (32 − 16.9) / 2 ≈ 7.55 px on each side.
        const qreal marge = (width() - textstyle::pixelSize(TextStyle::callout) * 1.3) / 2.0;
        symbols::paint(painter,
                       QRectF(rect()).adjusted(marge, marge, -marge, -marge),
                       QStringLiteral("envelope.fill"),
                       symbole);
    }
};

} // namespace

// m_liste stays null until the FaceListe below exists; m_content gets a provisional value before
// the title is built, and the constructor ends by syncing the stack and running the first refresh.
EmailsParDomaineView::EmailsParDomaineView(std::optional<QString> domaine, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_domaine(std::move(domaine))
    , m_environment(std::move(environment))
    , m_fiches(new store::LiveQuery<Credential>(m_environment.context, requeteEmails(), this))
    , m_stack(new QStackedWidget)
    , m_liste(nullptr)
    , m_progressionRow(new QWidget)
    , m_progression(themed::plainLabel(QString(), Theme::secondaryText(), 1, QFont::Normal))
    , m_vide(themed::plainLabel(QString(), Theme::secondaryText(), 1, QFont::Normal))
    , m_sections(new QVBoxLayout)
{
    setObjectName(QStringLiteral("emailsParDomaineView"));
    const Language language = AppSettings::shared().language();
    // The unlock callback captures the VaultSession itself rather than this; the lock face's texts
    // are shared with the site access page.
    m_verrou = new Verrou(
        {siteAccess::explication(language), siteAccess::deverrouiller(language), siteAccess::refus(language)},
        Theme::ok(),
        [&session = m_environment.session] { return session.unlock(); });

    auto* liste = new FaceListe(siteAccess::nouvelAcces(language), QStringLiteral("emailsScroll"));
    m_liste = liste;
    // A null entry makes ouvrir open the editor on a new e-mail entry.
    connect(liste->nouveau(), &QPushButton::clicked, this, [this] { ouvrir(nullptr); });

    m_progressionRow->setObjectName(QStringLiteral("progressionRow"));
    auto* progression = new QHBoxLayout(m_progressionRow);
    progression->setContentsMargins(0, 0, 0, 0);
    progression->setSpacing(8);
    auto* activite = new QProgressBar;
    activite->setObjectName(QStringLiteral("progressionActivite"));
    // A range of 0 to 0 turns the bar into Qt's busy indicator, since no real progress is known
    // for the host request.
    activite->setRange(0, 0);
    activite->setTextVisible(false);
    activite->setFixedSize(40, 8);
    progression->addWidget(activite, 0, Qt::AlignVCenter);
    m_progression->setObjectName(QStringLiteral("progressionLabel"));
    m_progression->setFont(textstyle::font(TextStyle::caption));
    progression->addWidget(m_progression, 1, Qt::AlignVCenter);
    // Hidden until refresh finds a progress text; it sits above the sections in the list's column.
    m_progressionRow->hide();
    liste->colonne()->addWidget(m_progressionRow);

    m_sections->setSpacing(FaceListe::espacement);
    liste->colonne()->addLayout(m_sections);
    m_vide->setObjectName(QStringLiteral("emptyLabel"));
    m_vide->setFont(textstyle::font(TextStyle::callout));
    m_vide->setWordWrap(true);
    m_vide->hide();
    liste->colonne()->addWidget(m_vide);

    m_stack->addWidget(m_verrou);
    m_stack->addWidget(m_liste);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    // The content is computed here with no entries only to obtain the title for titrePage; the
    // refresh at the end of the constructor replaces it.
    m_content = emailsParDomaineContent({}, m_domaine, std::nullopt, language);
    layout->addWidget(
        titrePage(m_stack, m_content.titre, QStringLiteral("envelope.fill"), Theme::ok(), emailsPage::info(language)));

    // Locking or unlocking the session switches the stack between the lock face and the list.
    connect(&m_environment.session, &VaultSession::unlockedChanged, this, &EmailsParDomaineView::follow);
    connect(m_fiches, &store::LiveQueryBase::changed, this, &EmailsParDomaineView::refresh);
    // An entry linked to a site takes the site's domain: a changed address moves it to another section.
    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        // Only changes to Site models matter here, because they can move an entry to another
        // domain section.
        if (types.contains(QStringLiteral("Site"))) {
            refresh();
        }
    });
    // The stack is synced with the session's current state, because unlockedChanged fires only on
    // later changes.
    follow(m_environment.session.unlocked());
    refresh();
}

EmailsParDomaineView::~EmailsParDomaineView() = default;

bool EmailsParDomaineView::listeVisible() const
{
    return m_stack->currentWidget() == m_liste;
}

// The contents are rebuilt with the same inputs that section() uses, so they match the widgets on
// screen; m_secrets.value yields an empty string for a uid that was never revealed.
QList<LigneEmailContent> EmailsParDomaineView::lignes() const
{
    QList<LigneEmailContent> lignes;
    for (const SectionEmails& section : m_content.sections) {
        for (Credential* fiche : section.fiches) {
            lignes.append(ligneEmail(*fiche, m_reveles.contains(fiche->uid), m_secrets.value(fiche->uid)));
        }
    }
    return lignes;
}

void EmailsParDomaineView::follow(bool unlocked)
{
    // The cast gives both branches the type QWidget*, which the conditional operator needs.
    m_stack->setCurrentWidget(unlocked ? m_liste : static_cast<QWidget*>(m_verrou));
    if (unlocked) {
        // The lock face's refused state is cleared on unlock, so it does not carry over to the
        // next time the lock face shows.
        m_verrou->setRefusee(false);
    }
}

void EmailsParDomaineView::refresh()
{
    const Language language = AppSettings::shared().language();
    const QList<Credential*>& fiches = m_fiches->results();
    // Only the newest deletion is shown. For example, with deletions of a and then b running,
    // m_enCours is [a, b] and b is shown; when b ends, [a] remains and a is shown.
    const std::optional<QString> enCours =
        m_enCours.isEmpty() ? std::nullopt : std::optional<QString>(m_enCours.constLast());
    m_content = emailsParDomaineContent(fiches, m_domaine, enCours, language);

    m_progression->setText(m_content.progression);
    m_progressionRow->setVisible(!m_content.progression.isEmpty());
    m_vide->setText(m_content.vide);
    m_vide->setVisible(!m_content.vide.isEmpty());
    // Rows are never updated in place: each refresh empties the section layout and builds every
    // section and row again.
    viderDisposition(*m_sections);
    for (const SectionEmails& each : std::as_const(m_content.sections)) {
        QWidget* bloc = section(each, language);
        m_sections->addWidget(bloc);
        bloc->show(); // at once, not at the next turn of the event loop: a reveal redraws without a flicker
    }
}

// Each section is a header and a card of rows, with the domain stored as a widget property.
QWidget* EmailsParDomaineView::section(const SectionEmails& section, Language language)
{
    auto* bloc = new QWidget;
    bloc->setObjectName(QStringLiteral("emailSection"));
    bloc->setProperty("domaine", section.domaine);
    auto* column = new QVBoxLayout(bloc);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* entete = themed::plainLabel(section.entete, Theme::secondaryText(), 1, QFont::DemiBold);
    entete->setObjectName(QStringLiteral("sectionHeader"));
    entete->setFont(textstyle::font(TextStyle::subheadline, QFont::DemiBold));
    entete->setContentsMargins(4, 0, 0, 0);
    column->addWidget(entete);

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(8);
    bool premiere = true;
    for (Credential* fiche : section.fiches) {
        // A divider goes only between rows, so three rows get two dividers.
        if (!premiere) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            themed::setBackground(*divider, Theme::panelStroke());
            rowsLayout->addWidget(divider);
        }
        premiere = false;
        rowsLayout->addWidget(
            ligne(ligneEmail(*fiche, m_reveles.contains(fiche->uid), m_secrets.value(fiche->uid)), language));
    }
    column->addWidget(new CardBackground(rows));
    return bloc;
}

// Each button's lambda keeps the raw Credential pointer; the row lives only until the next refresh
// rebuilds it.
QWidget* EmailsParDomaineView::ligne(const LigneEmailContent& content, Language language)
{
    Credential* entree = content.entree;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("emailRow"));
    row->setProperty("uid", entree->uid);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new EmailsTuileEnveloppe, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* principale = themed::plainLabel(content.principale, Theme::text(), 1, QFont::Medium);
    principale->setObjectName(QStringLiteral("mainLabel"));
    principale->setFont(textstyle::font(TextStyle::callout, QFont::Medium));
    principale->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(principale);
    // The second label is added only when there is one, so a row without one has a single line of
    // text.
    if (!content.secondaire.isEmpty()) {
        QLabel* secondaire = themed::plainLabel(content.secondaire, Theme::secondaryText(), 1, QFont::Normal);
        secondaire->setObjectName(QStringLiteral("labelLabel"));
        secondaire->setFont(textstyle::font(TextStyle::caption));
        lines->addWidget(secondaire);
    }
    layout->addLayout(lines, 1);
    layout->addSpacing(10);

    QLabel* motDePasse = themed::plainLabel(content.motDePasse, content.couleurMotDePasse, 1, QFont::Normal);
    motDePasse->setObjectName(QStringLiteral("passwordLabel"));
    QFont police = textstyle::font(TextStyle::caption);
    // The monospace font and mouse selection apply only to a revealed password; the masked bullets
    // stay in the caption font.
    if (content.monospace) {
        police.setStyleHint(QFont::Monospace);
        police.setFamily(QStringLiteral("monospace"));
        motDePasse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    motDePasse->setFont(police);
    layout->addWidget(motDePasse, 0, Qt::AlignVCenter);

    auto* reveler = new SymbolButton(content.symboleRevele, Theme::secondaryText(), 18);
    reveler->setObjectName(QStringLiteral("revealButton"));
    reveler->setHelp(siteAccess::motDePasse(language));
    connect(reveler, &SymbolButton::clicked, this, [this, entree] { basculer(*entree); });
    layout->addWidget(reveler);

    auto* copie = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), 18);
    copie->setObjectName(QStringLiteral("copyButton"));
    copie->setHelp(siteAccess::copier(language));
    connect(copie, &SymbolButton::clicked, this, [this, entree] { copier(*entree); });
    layout->addWidget(copie);

    auto* fiche = new SymbolButton(QStringLiteral("chevron.forward.circle"), Theme::sky(), 20);
    fiche->setObjectName(QStringLiteral("openButton"));
    fiche->setFocusPolicy(Qt::NoFocus);
    fiche->setHelp(emailsPage::ouvrirFiche(language));
    connect(fiche, &SymbolButton::clicked, this, [this, entree] { ouvrir(entree); });
    layout->addWidget(fiche);

    auto* corbeille = new SymbolButton(QStringLiteral("trash"), Theme::down(), 18);
    corbeille->setObjectName(QStringLiteral("deleteButton"));
    // The tooltip takes the removal dialog's title, which retraitAdresseContent sets the same way
    // with or without a provider.
    corbeille->setHelp(retraitAdresseContent(std::nullopt, language).titre);
    connect(corbeille, &SymbolButton::clicked, this, [this, entree] { demanderSuppression(*entree); });
    layout->addWidget(corbeille);

    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, entree](const QPoint& position) {
        // The page's: a reveal or a save elsewhere rebuilds the rows while it shows.
        menuContextuel::ouvrir(*this, menuLigne(*entree), row->mapToGlobal(position));
    });
    return row;
}

std::unique_ptr<QMenu> EmailsParDomaineView::menuLigne(Credential& entree)
{
    // The caller owns the returned menu.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("emailRowMenu"));
    const QString titre = retraitAdresseContent(std::nullopt, AppSettings::shared().language()).titre;
    QAction* action = menu->addAction(symbols::icon(QStringLiteral("trash"), Theme::down().resolved(this), 16), titre);
    // A plain pointer is captured, since the reference parameter cannot be stored in the lambda.
    Credential* cible = &entree;
    // Queued: the dialog opens once the menu has closed.
    connect(
        action,
        &QAction::triggered,
        this,
        [this, cible] { demanderSuppression(*cible); },
        Qt::QueuedConnection);
    return menu;
}

// Hiding a password keeps its secret in m_secrets, while revealing one always reads it afresh. On
// success both paths end in refresh, which rebuilds the row with its new state.
void EmailsParDomaineView::basculer(Credential& entree)
{
    if (m_reveles.contains(entree.uid)) {
        m_reveles.remove(entree.uid); // the value read stays until the next reveal replaces it
    } else {
        if (!m_environment.session.unlocked()) {
            return; // only the list reveals, and only while the session is open
        }
        // nullopt means the password could not be read; a readable empty password comes back as an
        // empty string, and the row shows it as "—".
        const std::optional<QString> motDePasse = Vault::passwordSiLisible(entree);
        if (!motDePasse) {
            // Not "—": the password may well be there.
            setErreurServeur(textesTrousseau::lectureImpossible(AppSettings::shared().language()));
            // On a failed read the reveal state is left unchanged and no refresh runs.
            return;
        }
        // The secret is stored before the uid is marked revealed, so the rebuilt row finds its
        // value.
        m_secrets.insert(entree.uid, *motDePasse);
        m_reveles.insert(entree.uid);
    }
    refresh();
}

// There are three outcomes: a read failure reports an error, an empty password reports
// aucunMotDePasse, and any other password goes to the copy callback.
void EmailsParDomaineView::copier(Credential& entree)
{
    if (!m_environment.session.unlocked()) {
        return;
    }
    const std::optional<QString> motDePasse = Vault::passwordSiLisible(entree);
    const Language language = AppSettings::shared().language();
    if (!motDePasse) {
        setErreurServeur(textesTrousseau::lectureImpossible(language));
        return;
    }
    if (motDePasse->isEmpty()) {
        setErreurServeur(emailsPage::aucunMotDePasse(language));
        return;
    }
    // The copy callback is optional; without one, nothing is copied and no message is shown.
    if (m_environment.copier) {
        m_environment.copier(*motDePasse);
    }
}

void EmailsParDomaineView::ouvrir(Credential* entree)
{
    if (m_environment.presenterFeuille) {
        m_environment.presenterFeuille(
            Feuille(Feuille::CredentialEditView{entree, CredentialKind::email, std::nullopt, nullptr}));
    }
}

void EmailsParDomaineView::demanderSuppression(Credential& entree)
{
    // The modal dialog below runs an event loop, so the entry is checked again once the dialog
    // returns.
    if (!entree.isAlive()) {
        return; // gone meanwhile (the editor deleted it, or another deletion ended)
    }
    const Language language = AppSettings::shared().language();
    // Looked up each time the dialog opens: the provider's host, account and token may have changed.
    Fournisseur* fournisseur = EmailCpanel::hebergeur(entree.username, m_environment.context);
    const RetraitAdresseContent content =
        retraitAdresseContent(fournisseur ? std::optional<QString>(fournisseur->nom) : std::nullopt, language);
    const std::optional<int> choix =
        Presenter::choose(this, QMessageBox::Warning, content.titre, content.message, content.actions);
    if (!entree.isAlive()) {
        return;
    }
    // Choice 0 is the first action ("remove from the app only"). Choice 1 exists only when a
    // provider was found, because only then does the dialog list a second action; dismissing the
    // dialog matches neither.
    if (choix == 0) {
        supprimer(entree);
    } else if (choix == 1 && fournisseur) {
        supprimerAussiServeur(entree, *fournisseur);
    }
}

void EmailsParDomaineView::supprimer(Credential& entree)
{
    // The alive check covers direct callers; demanderSuppression checks the entry too.
    if (entree.isAlive()) {
        retirerAdresse(entree, m_environment.context, m_environment.boites);
    }
}

void EmailsParDomaineView::supprimerAussiServeur(Credential& entree, const Fournisseur& hebergeur)
{
    // Host, account and token as they are when the button is pressed.
    async::detach(suppressionServeur(&entree,
                                     text::trimmingWhiteSpace(hebergeur.hoteCpanel),
                                     text::trimmingWhiteSpace(hebergeur.utilisateurCpanel),
                                     hebergeur.jetonAPI()));
}

QCoro::Task<>
EmailsParDomaineView::suppressionServeur(Credential* entree, QString hote, QString utilisateur, QString jeton)
{
    // The guard lets the coroutine tell whether the view was destroyed while the host request was
    // awaited.
    QPointer<EmailsParDomaineView> self(this);
    // The address is copied before the await, so both the progress list and its later removal use
    // the same string.
    const QString adresse = entree->username;
    m_enCours.append(adresse);
    // This refresh shows the progress line before the request starts.
    refresh();
    const Result<void> supprime = co_await supprimerChezHebergeur(&m_environment.context,
                                                                  &m_environment.boites,
                                                                  entree,
                                                                  std::move(hote),
                                                                  std::move(utilisateur),
                                                                  std::move(jeton));
    if (!self) {
        co_return; // the page is gone; the entry was dealt with above
    }
    // removeOne drops only the first matching address, so two deletions of the same address leave
    // one in the list until the second one ends.
    m_enCours.removeOne(adresse);
    if (!supprime) {
        setErreurServeur(supprime.errorMessage());
    }
    // This refresh rebuilds the page after the deletion, hiding the progress line once no other
    // deletion is running.
    refresh();
}

void EmailsParDomaineView::setErreurServeur(const QString& texte)
{
    // Set immediately, so erreurServeur() reports the text while it waits to be shown.
    m_erreurServeur = texte;
    // Shown from the event loop, not from inside the click or the request's continuation.
    QMetaObject::invokeMethod(this, &EmailsParDomaineView::presenterErreur, Qt::QueuedConnection);
}

void EmailsParDomaineView::presenterErreur()
{
    // nullopt means an earlier alert already showed and dismissed the error.
    if (!m_erreurServeur) {
        return;
    }
    const QString titre = retraitAdresseContent(std::nullopt, AppSettings::shared().language()).titre;
    const QString texte = *m_erreurServeur;
    QPointer<EmailsParDomaineView> self(this);
    Presenter::message(this, QMessageBox::Warning, titre, texte, QMessageBox::Ok);
    // The error is reset only if the view survived the modal alert and no newer error replaced the
    // text meanwhile; a newer error stays pending.
    if (self && m_erreurServeur == texte) {
        m_erreurServeur.reset(); // any way out of the alert dismisses it
    }
}

void EmailsParDomaineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole page is filled with Theme::night before its children paint.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
