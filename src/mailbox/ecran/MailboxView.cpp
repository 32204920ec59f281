/*
 * Builds the mailbox screen's widgets around a MailboxEcran and redraws them from its computed
 * content whenever it emits changed(). A stacked widget switches between the vault's lock screen
 * and the content, following the session's unlocked state. Showing the content starts a refresh of
 * the mailboxes in scope, and hiding or locking stops it. List selections and row-menu choices are
 * forwarded to the screen object, and the list is rebuilt only when its rows differ from those
 * last drawn. Errors and the second erase question after a move appear from a queued call, while
 * PanneauMessage shows a placeholder or the selected message.
 */
#include "mailbox/ecran/MailboxView.h"

#include "kit/Verrou.h"
#include "mailbox/ecran/FeuilleReponse.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/Detach.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/VaultSession.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// Data role holding a message row's identity. Error, empty and load-older rows leave it unset, and
// it then reads back as an empty string.
constexpr int mailboxRoleId = Qt::UserRole + 1;

// The unread dot of a row: filled while the message is unread, clear once read.
class MailboxPastille : public QWidget
{
public:
    explicit MailboxPastille(bool nonLu, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_nonLu(nonLu)
    {
        // 8 wide and 14 tall, so the 8-pixel dot drawn from y = 6 fills the lower 8 pixels.
        setFixedSize(8, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A read message paints nothing, but the widget keeps its fixed size so senders stay
        // aligned across rows.
        if (!m_nonLu) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::sky().resolved(this));
        painter.drawEllipse(QRectF(0, 6, 8, 8));
    }

private:
    bool m_nonLu;
};

// The pane's divider, in the panels' stroke colour.
class MailboxTrait : public QWidget
{
public:
    MailboxTrait()
    {
        // One pixel tall, while the layout decides the width.
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::panelStroke().resolved(this));
    }
};

QWidget* mailboxLigneMessage(const mailboxecran::LigneMessage& ligne)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("messageRow"));
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(6, 5, 6, 5);
    row->setSpacing(10);
    row->addWidget(new MailboxPastille(ligne.nonLu), 0, Qt::AlignTop);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    auto* haut = new QHBoxLayout;
    haut->setSpacing(8);
    // Unread rows show the sender in demi-bold and the subject in the main text colour. Read rows
    // use normal weight and the secondary colour for the subject.
    QLabel* de = themed::plainLabel(ligne.de, Theme::text(), 0.95, ligne.nonLu ? QFont::DemiBold : QFont::Normal);
    de->setObjectName(QStringLiteral("senderLabel"));
    // The Ignored horizontal policy lets long texts be cut at the row's width instead of widening
    // the list.
    de->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    haut->addWidget(de, 1);
    // An empty date or address adds no label at all.
    if (!ligne.date.isEmpty()) {
        QLabel* date = themed::plainLabel(ligne.date, Theme::secondaryText(), 0.8, QFont::Normal);
        date->setObjectName(QStringLiteral("dateLabel"));
        haut->addSpacing(8);
        haut->addWidget(date);
    }
    colonne->addLayout(haut);
    QLabel* sujet =
        themed::plainLabel(ligne.sujet, ligne.nonLu ? Theme::text() : Theme::secondaryText(), 0.95, QFont::Normal);
    sujet->setObjectName(QStringLiteral("subjectLabel"));
    sujet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    colonne->addWidget(sujet);
    if (!ligne.adresse.isEmpty()) {
        QLabel* adresse = themed::plainLabel(ligne.adresse, Theme::horizon(), 0.8, QFont::Normal);
        adresse->setObjectName(QStringLiteral("mailboxLabel"));
        colonne->addWidget(adresse);
    }
    row->addLayout(colonne, 1);
    // Mouse events pass through the row widget to the list, so a click selects the item
    // underneath.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

QWidget* mailboxLigneErreur(const mailboxecran::LigneErreur& ligne)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("errorRow"));
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    auto* icone = new QLabel;
    themed::setSymbol(*icone, QStringLiteral("exclamationmark.triangle.fill"), Theme::amber(), 14);
    row->addWidget(icone, 0, Qt::AlignTop);
    QLabel* texte = themed::plainLabel(ligne.texte, Theme::text(), 0.85, QFont::Normal);
    texte->setWordWrap(true);
    texte->setObjectName(QStringLiteral("errorLabel"));
    row->addWidget(texte, 1);
    return widget;
}

// Fixed rows are enabled but not selectable and have no identity role, so they never reach the
// selection.
QListWidgetItem* mailboxItemFixe(QListWidget& liste, QWidget* widget)
{
    auto* item = new QListWidgetItem(&liste);
    item->setFlags(Qt::ItemIsEnabled);
    // The size hint comes from the widget before it is installed, so the item's height fits its
    // content.
    item->setSizeHint(widget->sizeHint());
    liste.setItemWidget(item, widget);
    return item;
}
} // namespace

MailboxView::MailboxView(mailboxecran::Portee portee, MailboxEcran::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_ecran(new MailboxEcran(std::move(portee), std::move(environment), this))
    , m_stack(new QStackedWidget)
    , m_contenu(new QWidget)
    , m_liste(new QListWidget)
    , m_lecture(new QProgressBar)
    , m_panneau(new PanneauMessage)
    , m_compte(themed::plainLabel(QString(), Theme::secondaryText(), 0.85, QFont::Normal))
    , m_indesirable(new QPushButton)
    , m_supprimer(new QPushButton)
    , m_rafraichir(new BoutonBarre(QStringLiteral("arrow.clockwise"), Theme::sky()))
    , m_action(new QProgressBar)
{
    setObjectName(QStringLiteral("mailboxView"));
    // Read once for the fixed texts built here. render() reads the language again on each pass.
    const Language language = AppSettings::shared().language();
    using namespace mailboxecran;
    // The vault's lock screen, with the texts of the domain credentials page.
    m_verrou = new Verrou(
        {siteAccess::explication(language), siteAccess::deverrouiller(language), siteAccess::refus(language)},
        Theme::horizon(),
        [&session = m_ecran->session()] { return session.unlock(); });

    auto* contenu = new QVBoxLayout(m_contenu);
    contenu->setContentsMargins(0, 6, 0, 0);
    contenu->setSpacing(6);
    auto* barre = new QHBoxLayout;
    barre->setContentsMargins(12, 0, 12, 0);
    barre->setSpacing(8);
    barre->addStretch(1);
    m_compte->setObjectName(QStringLiteral("selectionCount"));
    barre->addWidget(m_compte);
    m_indesirable->setObjectName(QStringLiteral("junkButton"));
    m_indesirable->setText(textes::indesirable(language));
    themed::follow(*m_indesirable, [this] {
        m_indesirable->setIcon(
            symbols::icon(QStringLiteral("hand.thumbsdown"), Theme::text().resolved(m_indesirable), 16));
    });
    // Junk starts the move right away, while Delete asks first through supprimer().
    connect(m_indesirable, &QPushButton::clicked, this, [this] { m_ecran->agir(ActionCourrier::indesirable); });
    barre->addWidget(m_indesirable);
    m_supprimer->setObjectName(QStringLiteral("deleteButton"));
    m_supprimer->setText(textes::supprimer(language));
    themed::follow(*m_supprimer, [this] {
        m_supprimer->setIcon(symbols::icon(QStringLiteral("trash"), Theme::down().resolved(m_supprimer), 16));
    });
    connect(m_supprimer, &QPushButton::clicked, this, &MailboxView::supprimer);
    barre->addWidget(m_supprimer);
    m_rafraichir->setObjectName(QStringLiteral("refreshButton"));
    m_rafraichir->setToolTip(textes::actualiser(language));
    m_rafraichir->setAccessibleName(textes::actualiser(language));
    // Forced, so the store's throttle does not apply, unlike the refresh started when the list is
    // shown.
    connect(m_rafraichir, &BoutonBarre::clicked, this, [this] { async::detach(m_ecran->rafraichir(true)); });
    barre->addWidget(m_rafraichir);
    m_action->setObjectName(QStringLiteral("moveProgress"));
    // A 0..0 range makes an indeterminate busy bar. render() shows it in place of the refresh
    // button while a move runs.
    m_action->setRange(0, 0);
    m_action->setTextVisible(false);
    m_action->setFixedSize(BoutonBarre::frameWidth, 8);
    barre->addWidget(m_action);
    contenu->addLayout(barre);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("mailboxSplit"));
    // Neither side can be collapsed, so the list keeps listMinimumWidth and the pane keeps
    // paneMinimumWidth.
    split->setChildrenCollapsible(false);
    auto* gauche = new QWidget;
    gauche->setMinimumWidth(listMinimumWidth);
    auto* colonne = new QVBoxLayout(gauche);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    m_lecture->setObjectName(QStringLiteral("readProgress"));
    m_lecture->setRange(0, 0);
    m_lecture->setTextVisible(false);
    m_lecture->setFixedHeight(4);
    colonne->addWidget(m_lecture);
    m_liste->setObjectName(QStringLiteral("messageList"));
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste->viewport()->setAutoFillBackground(false);
    m_liste->setAutoFillBackground(false);
    // A faint tint for the selected rows, so that their texts keep their own colours legible. Only the
    // highlight role changes: the field roles that tell the appearance stay the window's.
    themed::follow(*m_liste, [this] {
        QColor teinte = Theme::sky().resolved(m_liste);
        teinte.setAlphaF(0.22);
        QPalette palette = m_liste->palette();
        palette.setColor(QPalette::Highlight, teinte);
        m_liste->setPalette(palette);
    });
    colonne->addWidget(m_liste, 1);
    split->addWidget(gauche);
    m_panneau->setMinimumWidth(paneMinimumWidth);
    split->addWidget(m_panneau);
    split->setStretchFactor(1, 1);
    // Starts with the list at its ideal width and the pane 200 pixels above its minimum. The
    // stretch factor gives the pane any extra room on resize.
    split->setSizes({listIdealWidth, paneMinimumWidth + 200});
    contenu->addWidget(split, 1);

    // Index 0 is the lock screen and 1 is the content. follow() chooses between them by widget,
    // not by index.
    m_stack->addWidget(m_verrou);
    m_stack->addWidget(m_contenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(m_stack,
                                m_ecran->titre(),
                                QStringLiteral("tray.full.fill"),
                                Theme::horizon(),
                                textes::information(language)));

    // Identities are read back from the selected items. An empty identity is removed so that a row
    // without one never joins the screen's selection.
    connect(m_liste, &QListWidget::itemSelectionChanged, this, [this] {
        QSet<QString> selection;
        for (const QListWidgetItem* item : m_liste->selectedItems()) {
            selection.insert(item->data(mailboxRoleId).toString());
        }
        selection.remove(QString());
        m_ecran->setSelection(std::move(selection));
    });
    // Right-clicking an error row, the empty label, the load-older row or blank space opens no
    // menu.
    connect(m_liste, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QListWidgetItem* item = m_liste->itemAt(position);
        const QString id = item ? item->data(mailboxRoleId).toString() : QString();
        if (id.isEmpty()) {
            return;
        }
        QMenu menu;
        menu.addActions(menuPour(id, &menu));
        // exec runs a nested loop. The actions are parented to this menu on the stack and are
        // destroyed with it.
        menu.exec(m_liste->viewport()->mapToGlobal(position));
    });
    connect(m_panneau, &PanneauMessage::repondreDemande, this, &MailboxView::repondre);
    // Every change of the screen, including the store's changes, redraws the whole view.
    connect(m_ecran, &MailboxEcran::changed, this, &MailboxView::render);
    connect(&m_ecran->session(), &VaultSession::unlockedChanged, this, &MailboxView::follow);
    // Applied once here so the stack matches the session's current state before the first draw.
    follow(m_ecran->session().unlocked());
    render();
}

bool MailboxView::contenuVisible() const
{
    return m_stack->currentWidget() == m_contenu;
}

void MailboxView::follow(bool unlocked)
{
    // The static_cast gives both branches of the conditional the same type.
    m_stack->setCurrentWidget(unlocked ? m_contenu : static_cast<QWidget*>(m_verrou));
    if (unlocked) {
        m_verrou->setRefusee(false);
        // A refresh starts only while the view is on screen. Otherwise showEvent starts it later.
        if (isVisible()) {
            async::detach(m_ecran->rafraichirAffichage());
        }
    } else {
        // Locking bumps the refresh generation, so a running walk stops before its next mailbox.
        m_ecran->arreterAffichage();
    }
}

void MailboxView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the view while the vault is locked starts nothing. follow() starts the refresh once
    // it unlocks.
    if (contenuVisible()) {
        async::detach(m_ecran->rafraichirAffichage());
    }
}

void MailboxView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_ecran->arreterAffichage();
}

void MailboxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}

QList<QAction*> MailboxView::menuPour(const QString& id, QObject* parent)
{
    const Language language = AppSettings::shared().language();
    // The entries are disabled while a move runs, and the screen's methods also refuse them then.
    const bool actif = !m_ecran->actionEnCours();
    auto* indesirable = new QAction(symbols::icon(QStringLiteral("hand.thumbsdown"), Theme::text().resolved(this), 16),
                                    mailboxecran::textes::indesirable(language),
                                    parent);
    indesirable->setEnabled(actif);
    // The identity is captured by value, so it stays valid even if the list is rebuilt while the
    // menu is open.
    connect(indesirable, &QAction::triggered, this, [this, id] { m_ecran->indesirablePour(id); });
    auto* suppression = new QAction(symbols::icon(QStringLiteral("trash"), Theme::down().resolved(this), 16),
                                    mailboxecran::textes::supprimer(language),
                                    parent);
    suppression->setEnabled(actif);
    connect(suppression, &QAction::triggered, this, [this, id] {
        // The confirmation follows only when the screen accepted the row, which is when no move
        // runs.
        if (m_ecran->suppressionPour(id)) {
            supprimer();
        }
    });
    return {indesirable, suppression};
}

void MailboxView::supprimer()
{
    // There is nothing to confirm while a move runs or when the selection is empty.
    if (m_ecran->actionEnCours() || m_ecran->selection().isEmpty()) {
        return;
    }
    const Language language = AppSettings::shared().language();
    // The title counts the selection. The answer is compared with 0, the only button given, so any
    // other result, including none, starts nothing.
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       mailboxecran::compte(m_ecran->selection().size(), language),
                                                       mailboxecran::textes::confirmation(language),
                                                       {mailboxecran::textes::supprimer(language)});
    if (choix == 0) {
        // A confirmed deletion goes to the Trash. Mailboxes without one come back through
        // aEffacer() for a second question.
        m_ecran->agir(ActionCourrier::corbeille);
    }
}

void MailboxView::repondre()
{
    const std::optional<MessageMail> message = m_ecran->selectionne();
    Credential* fiche = message ? m_ecran->credential(*message) : nullptr;
    // A reply needs an entry that owns the message, and no second sheet opens while m_feuille is
    // set.
    if (!fiche || m_feuille) {
        return;
    }
    // The quote is the text cached by lireCorps, which is empty when unread or when the read
    // failed.
    m_feuille = new FeuilleReponse(*fiche, *message, m_ecran->citation(*message), m_ecran->store(), this);
    m_feuille->setAttribute(Qt::WA_DeleteOnClose);
    m_feuille->open();
}

void MailboxView::render()
{
    const Language language = AppSettings::shared().language();
    const mailboxecran::MailboxContent content = m_ecran->content(language);
    renderList(content);
    m_lecture->setVisible(content.lectureEnCours);
    m_compte->setText(content.compte);
    m_compte->setVisible(content.compteVisible);
    m_indesirable->setVisible(content.compteVisible);
    m_supprimer->setVisible(content.compteVisible);
    m_indesirable->setEnabled(content.deplacementsActifs);
    m_supprimer->setEnabled(content.deplacementsActifs);
    m_rafraichir->setVisible(!content.actionEnCours);
    m_rafraichir->setEnabled(content.rafraichirActif);
    m_action->setVisible(content.actionEnCours);
    renderPanneau();
    // The erase question waits until no move runs, because effacer() refuses while one does.
    const bool aConfirmer = !m_ecran->aEffacer().isEmpty() && !m_ecran->actionEnCours();
    // The pending flag lets only one queued call wait, however many renders happen before it runs.
    if ((m_ecran->erreurAction() || aConfirmer) && !m_apresDeplacementEnAttente) {
        // Shown once the move's task has handed back: never a modal loop inside its continuation.
        m_apresDeplacementEnAttente = true;
        QMetaObject::invokeMethod(this, &MailboxView::apresDeplacement, Qt::QueuedConnection);
    }
}

void MailboxView::renderList(const mailboxecran::MailboxContent& content)
{
    // Rows count as unchanged when the errors, message rows, empty label, load-older row and its
    // enabled state all match the last drawing. The selection is left out of this comparison.
    const auto memesLignes = [](const mailboxecran::MailboxContent& a, const mailboxecran::MailboxContent& b) {
        return a.erreurs == b.erreurs && a.lignes == b.lignes && a.videVisible == b.videVisible
               && a.plusAnciensVisible == b.plusAnciensVisible && a.rafraichirActif == b.rafraichirActif;
    };
    if (m_lignesDessinees && memesLignes(*m_lignesDessinees, content)) {
        // Only the selection may differ (a row's menu replaced it, a move cleared it).
        const QSignalBlocker bloque(m_liste);
        const QSet<QString>& selection = m_ecran->selection();
        for (int i = 0; i < m_liste->count(); ++i) {
            QListWidgetItem* item = m_liste->item(i);
            const bool choisi = selection.contains(item->data(mailboxRoleId).toString());
            if (item->isSelected() != choisi) {
                item->setSelected(choisi);
            }
        }
        return;
    }
    // Stored before the rebuild so that the next render can compare against it.
    m_lignesDessinees = content;
    const Language language = AppSettings::shared().language();
    const QSignalBlocker bloque(m_liste);
    // clear() loses the scroll position and the current item, so both are saved here. They are
    // restored by value and by identity after the rebuild.
    const int defilement = m_liste->verticalScrollBar()->value();
    const QString courant = m_liste->currentItem() ? m_liste->currentItem()->data(mailboxRoleId).toString() : QString();
    m_liste->clear();
    // Rows are added in this order: errors, then messages, then the empty label, then the
    // load-older button.
    for (const mailboxecran::LigneErreur& erreur : content.erreurs) {
        mailboxItemFixe(*m_liste, mailboxLigneErreur(erreur));
    }
    const QSet<QString>& selection = m_ecran->selection();
    for (const mailboxecran::LigneMessage& ligne : content.lignes) {
        auto* item = new QListWidgetItem(m_liste);
        item->setData(mailboxRoleId, ligne.id);
        item->setData(Qt::AccessibleTextRole, ligne.de + QStringLiteral(" — ") + ligne.sujet);
        QWidget* widget = mailboxLigneMessage(ligne);
        item->setSizeHint(widget->sizeHint());
        m_liste->setItemWidget(item, widget);
        item->setSelected(selection.contains(ligne.id));
        // NoUpdate restores the current item without disturbing the selection just set on the
        // items.
        if (!courant.isEmpty() && ligne.id == courant) {
            m_liste->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        }
    }
    if (content.videVisible) {
        QLabel* vide =
            themed::plainLabel(mailboxecran::textes::vide(language), Theme::secondaryText(), 0.95, QFont::Normal);
        vide->setObjectName(QStringLiteral("emptyLabel"));
        vide->setContentsMargins(8, 8, 8, 8);
        mailboxItemFixe(*m_liste, vide);
    }
    if (content.plusAnciensVisible) {
        auto* bouton = new QPushButton(mailboxecran::textes::plusAnciens(language));
        bouton->setObjectName(QStringLiteral("loadOlderButton"));
        bouton->setFlat(true);
        // The load-older button uses the same enabled state as the refresh button.
        bouton->setEnabled(content.rafraichirActif);
        themed::follow(*bouton, [bouton] {
            bouton->setIcon(symbols::icon(QStringLiteral("arrow.down.circle"), Theme::sky().resolved(bouton), 16));
        });
        connect(bouton, &QPushButton::clicked, this, [this] { async::detach(m_ecran->chargerPlus()); });
        mailboxItemFixe(*m_liste, bouton);
    }
    // If the rebuilt list is shorter, the scrollbar clamps the restored value to its new range.
    m_liste->verticalScrollBar()->setValue(defilement);
}

void MailboxView::renderPanneau()
{
    const Language language = AppSettings::shared().language();
    m_panneau->setContent(m_ecran->panneau(language), language);
    const std::optional<MessageMail> message = m_ecran->selectionne();
    const QString id = message ? message->id() : QString();
    // The body is requested only when the selected identity changes, so renders caused by the read
    // itself do not start it again.
    if (id != m_lu) {
        m_lu = id;
        if (message) {
            async::detach(m_ecran->lireCorps(*message));
        }
    }
}

void MailboxView::apresDeplacement()
{
    // Cleared first so that a render during the modal dialogs below can queue another call.
    m_apresDeplacementEnAttente = false;
    // The error is shown before any erase question and cleared once the user has dismissed it.
    if (const std::optional<QString> erreur = m_ecran->erreurAction()) {
        Presenter::message(this, QMessageBox::Warning, QStringLiteral("Mailbox"), *erreur);
        m_ecran->effacerErreurAction();
    }
    // If a move started in the meantime, the question waits: render() queues this call again when
    // that move ends.
    if (m_ecran->aEffacer().isEmpty() || m_ecran->actionEnCours()) {
        return;
    }
    // A mailbox without Trash: the first confirmation promised the trash, so erasing is asked for again.
    qsizetype nombre = 0;
    // Counts every message waiting to be erased. Example: two addresses holding 3 and 2 messages
    // give a question about 5.
    for (const QList<MessageMail>& messages : m_ecran->aEffacer()) {
        nombre += messages.size();
    }
    const Language language = AppSettings::shared().language();
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       mailboxecran::compte(nombre, language),
                                                       mailboxecran::textes::sansCorbeille(language),
                                                       {mailboxecran::textes::effacer(language)});
    // Dismissing the dialog keeps the messages, the same as declining.
    if (choix == 0) {
        m_ecran->effacer();
    } else {
        m_ecran->garder();
    }
}

PanneauMessage::PanneauMessage(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget)
    , m_placeholder(themed::plainLabel(QString(), Theme::secondaryText(), 0.95, QFont::Normal))
    , m_sujet(themed::plainLabel(QString(), Theme::text(), 1.25, QFont::Bold))
    , m_de(themed::plainLabel(QString(), Theme::secondaryText(), 0.85, QFont::Normal))
    , m_adresse(themed::plainLabel(QString(), Theme::horizon(), 0.8, QFont::Normal))
    , m_date(themed::plainLabel(QString(), Theme::secondaryText(), 0.8, QFont::Normal))
    , m_repondre(new QPushButton)
    , m_chargement(new QWidget)
    , m_chargementTexte(themed::plainLabel(QString(), Theme::secondaryText(), 0.85, QFont::Normal))
    , m_texte(themed::plainLabel(QString(), Theme::text(), 0.95, QFont::Normal))
    , m_zoneTexte(nullptr)
{
    setObjectName(QStringLiteral("messagePane"));
    auto* vide = new QWidget;
    auto* videColonne = new QVBoxLayout(vide);
    videColonne->setSpacing(10);
    videColonne->addStretch(1);
    auto* enveloppe = new QLabel;
    themed::setSymbol(*enveloppe, QStringLiteral("envelope.open"), Theme::secondaryText(), 40);
    videColonne->addWidget(enveloppe, 0, Qt::AlignHCenter);
    m_placeholder->setObjectName(QStringLiteral("placeholderLabel"));
    videColonne->addWidget(m_placeholder, 0, Qt::AlignHCenter);
    videColonne->addStretch(1);

    auto* message = new QWidget;
    auto* colonne = new QVBoxLayout(message);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);
    auto* entete = new QHBoxLayout;
    auto* lignes = new QVBoxLayout;
    lignes->setSpacing(3);
    m_sujet->setObjectName(QStringLiteral("subjectLabel"));
    m_sujet->setWordWrap(true);
    // Header labels accept mouse selection so that the subject and sender can be copied.
    m_sujet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lignes->addWidget(m_sujet);
    m_de->setObjectName(QStringLiteral("senderLabel"));
    m_de->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lignes->addWidget(m_de);
    auto* ligneAdresse = new QHBoxLayout;
    ligneAdresse->setSpacing(8);
    m_adresse->setObjectName(QStringLiteral("mailboxLabel"));
    ligneAdresse->addWidget(m_adresse);
    m_date->setObjectName(QStringLiteral("dateLabel"));
    ligneAdresse->addWidget(m_date);
    ligneAdresse->addStretch(1);
    lignes->addLayout(ligneAdresse);
    entete->addLayout(lignes, 1);
    m_repondre->setObjectName(QStringLiteral("replyButton"));
    themed::follow(*m_repondre, [this] {
        m_repondre->setIcon(
            symbols::icon(QStringLiteral("arrowshape.turn.up.left.fill"), Theme::text().resolved(m_repondre), 16));
    });
    connect(m_repondre, &QPushButton::clicked, this, &PanneauMessage::repondreDemande);
    entete->addWidget(m_repondre, 0, Qt::AlignTop);
    colonne->addLayout(entete);
    auto* trait = new MailboxTrait;
    colonne->addWidget(trait);

    auto* chargement = new QHBoxLayout(m_chargement);
    chargement->setSpacing(8);
    chargement->addStretch(1);
    auto* roue = new QProgressBar;
    roue->setRange(0, 0);
    roue->setTextVisible(false);
    roue->setFixedSize(40, 6);
    chargement->addWidget(roue);
    m_chargementTexte->setObjectName(QStringLiteral("loadingLabel"));
    chargement->addWidget(m_chargementTexte);
    chargement->addStretch(1);
    m_chargement->setObjectName(QStringLiteral("loadingRow"));
    // The loading row and the text scroll share the stretch, and setContent() shows only one of
    // the two.
    colonne->addWidget(m_chargement, 1);

    auto* defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("textScroll"));
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->viewport()->setAutoFillBackground(false);
    m_texte->setObjectName(QStringLiteral("bodyLabel"));
    m_texte->setWordWrap(true);
    m_texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_texte->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    defilement->setWidget(m_texte);
    m_texte->setAutoFillBackground(false);
    // Set here, before the setContent() call below, which uses it.
    m_zoneTexte = defilement;
    colonne->addWidget(defilement, 1);

    // Page 0 is the placeholder and page 1 the message. setContent() chooses between them from the
    // content's placeholder flag.
    m_stack->addWidget(vide);
    m_stack->addWidget(message);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Drawn once with an empty content so the fixed texts are in place from the start.
    setContent({}, AppSettings::shared().language());
}

void PanneauMessage::setContent(const mailboxecran::PanneauContent& content, Language language)
{
    m_content = content;
    // The fixed texts are set again on every call, so a language change shows at the next render.
    m_placeholder->setText(mailboxecran::textes::placeholder(language));
    m_repondre->setText(mailboxecran::textes::repondre(language));
    m_chargementTexte->setText(mailboxecran::textes::lecture(language));
    m_stack->setCurrentIndex(content.placeholder ? 0 : 1);
    m_sujet->setText(content.sujet);
    m_de->setText(content.de);
    m_adresse->setText(content.adresse);
    m_date->setText(content.date);
    // An empty date hides its label instead of leaving a gap.
    m_date->setVisible(!content.date.isEmpty());
    m_repondre->setEnabled(content.repondreActif);
    m_chargement->setVisible(content.chargement);
    m_zoneTexte->setVisible(!content.chargement);
    m_texte->setText(content.texte);
}
