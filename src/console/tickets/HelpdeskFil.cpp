/*
 * Draws the thread pane of the helpdesk screen. A stacked layout switches between a placeholder
 * page and a scrolled column holding the header card, the message bubbles and the reply card. The
 * constructor builds the widgets once. Each afficher call then pushes a HelpdeskContent and the
 * HelpdeskEtat into them, and rebuilds the bubbles only when the conversation or its messages
 * differ from what is shown. User actions leave through the onSupprimer, onReponse, onProposer and
 * onEnvoyer callbacks, each called only when set.
 */
#include "console/tickets/HelpdeskFil.h"

#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace
{
// One message of the thread on its rounded fill: a green wash for the agent, the panel for the customer.
class HelpdeskFilBulle : public QWidget
{
public:
    explicit HelpdeskFilBulle(bool agent)
        : m_agent(agent)
    { }

protected:
    // The colours are resolved against this widget at paint time, so the fill follows the
    // appearance the bubble is drawn in.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The agent's fill is the ok colour brought down to agentOpacity; the customer's is the
        // plain panel colour.
        const QColor fond = m_agent ? shapes::withOpacity(Theme::ok().resolved(this), HelpdeskFil::agentOpacity)
                                    : Theme::panel().resolved(this);
        shapes::panel(painter, QRectF(rect()), HelpdeskFil::bubbleRadius, fond);
    }

private:
    bool m_agent;
};

QWidget* helpdeskFilSpinner(const QString& name)
{
    // 36 by 6 keeps the indicator small next to its button.
    QWidget* spinner = busy::indicator(QSize(36, 6)); // small, beside its button
    spinner->setObjectName(name);
    return spinner;
}

QLabel* helpdeskFilLabel(const QString& texte, const ThemeColor& couleur, TextStyle style)
{
    // The label is built through themed::plainLabel for its colour; the text style's font then
    // replaces the font it came with.
    QLabel* label = themed::plainLabel(texte, couleur, 1.0, QFont::Normal);
    label->setFont(textstyle::font(style));
    return label;
}

// A header row holds the symbol, the author in semibold, a stretch and the date at the right.
// Under it comes the wrapped, selectable message text. The object names let each part be found by
// name.
QWidget* helpdeskFilBulle(const BulleMessage& bulle)
{
    auto* widget = new HelpdeskFilBulle(bulle.agent);
    widget->setObjectName(bulle.agent ? QStringLiteral("agentBubble") : QStringLiteral("customerBubble"));
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(HelpdeskFil::bubblePadding,
                               HelpdeskFil::bubblePadding,
                               HelpdeskFil::bubblePadding,
                               HelpdeskFil::bubblePadding);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* symbole = new QLabel;
    themed::setSymbol(*symbole, bulle.symbole, bulle.teinte, 16);
    row->addWidget(symbole);
    QLabel* auteur = helpdeskFilLabel(bulle.auteur, bulle.teinte, TextStyle::caption);
    auteur->setObjectName(QStringLiteral("bubbleAuthor"));
    QFont semibold = auteur->font();
    semibold.setWeight(QFont::DemiBold);
    auteur->setFont(semibold);
    row->addWidget(auteur);
    row->addStretch(1);
    QLabel* date = helpdeskFilLabel(bulle.date, Theme::secondaryText(), TextStyle::caption2);
    date->setObjectName(QStringLiteral("bubbleDate"));
    row->addWidget(date);
    column->addLayout(row);
    QLabel* texte = helpdeskFilLabel(bulle.texte, Theme::text(), TextStyle::callout);
    texte->setObjectName(QStringLiteral("bubbleText"));
    texte->setWordWrap(true);
    texte->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(texte);
    return widget;
}
} // namespace

HelpdeskFil::HelpdeskFil(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("helpdeskFil"));
    // The stacked layout is built first. Its page order sets the indexes afficher switches
    // between: 0 for the placeholder, 1 for the scroll area.
    m_pile = new QStackedLayout(this);

    auto* vide = new QWidget;
    vide->setObjectName(QStringLiteral("noConversation"));
    auto* videColumn = new QVBoxLayout(vide);
    videColumn->setSpacing(10);
    videColumn->addStretch(1);
    auto* enveloppe = new QLabel;
    themed::setSymbol(*enveloppe, QStringLiteral("envelope.open"), Theme::secondaryText(), 40);
    videColumn->addWidget(enveloppe, 0, Qt::AlignHCenter);
    // The placeholder text starts empty; afficher fills it on every call, in the current language.
    m_aucun = helpdeskFilLabel(QString(), Theme::secondaryText(), TextStyle::callout);
    m_aucun->setObjectName(QStringLiteral("noConversationText"));
    m_aucun->setAlignment(Qt::AlignHCenter);
    m_aucun->setWordWrap(true);
    videColumn->addWidget(m_aucun);
    videColumn->addStretch(1);
    // Added first, so the placeholder is page 0, the page shown when no conversation is open.
    m_pile->addWidget(vide);

    auto* colonne = new QWidget;
    colonne->setObjectName(QStringLiteral("conversationColumn"));
    auto* stack = new QVBoxLayout(colonne);
    stack->setSpacing(spacing);
    stack->addWidget(new CardBackground(construireEntete()));
    // m_fil sits between the two cards. Bubbles added later land below the header and above the
    // reply card.
    m_fil = new QVBoxLayout;
    m_fil->setSpacing(spacing);
    stack->addLayout(m_fil);
    stack->addWidget(new CardBackground(construireReponse()));
    // The trailing stretch keeps a short thread packed at the top instead of spread over the
    // height.
    stack->addStretch(1);

    m_defilement = new QScrollArea;
    m_defilement->setObjectName(QStringLiteral("conversationScroll"));
    // The resizable widget follows the viewport's width. With the horizontal bar off, the wrapped
    // labels break their lines instead of scrolling sideways.
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilement->setWidget(colonne);
    // The night backdrop of the page shows through the scrolled column (setWidget turned its fill on).
    m_defilement->setAutoFillBackground(false);
    m_defilement->viewport()->setAutoFillBackground(false);
    colonne->setAutoFillBackground(false);
    // Added second, so the scroll area is page 1.
    m_pile->addWidget(m_defilement);
}

QWidget* HelpdeskFil::construireEntete()
{
    auto* entete = new QWidget;
    entete->setObjectName(QStringLiteral("conversationHeader"));
    auto* column = new QVBoxLayout(entete);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The row starts as number, stretch, spacing and trash. setBadges later puts the state badge
    // at index 0 and the mailbox badge right after the number.
    m_badges = new QHBoxLayout;
    m_badges->setSpacing(8);
    m_numero = helpdeskFilLabel(QString(), Theme::secondaryText(), TextStyle::caption);
    m_numero->setObjectName(QStringLiteral("conversationNumber"));
    QFont mono = m_numero->font();
    // The family name alone may not resolve everywhere; the Monospace style hint lets Qt fall back
    // to any fixed-width font.
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_numero->setFont(mono);
    m_badges->addWidget(m_numero);
    m_badges->addStretch(1);
    m_badges->addSpacing(8);
    m_corbeille = new SymbolButton(QStringLiteral("trash"), Theme::down(), 22);
    m_corbeille->setObjectName(QStringLiteral("trashButton"));
    // The button only reports the click; confirmation and the deletion itself are left to whoever
    // set onSupprimer.
    connect(m_corbeille, &QAbstractButton::clicked, this, [this] {
        if (onSupprimer) {
            onSupprimer();
        }
    });
    m_badges->addWidget(m_corbeille);
    column->addLayout(m_badges);

    m_sujet = helpdeskFilLabel(QString(), Theme::text(), TextStyle::title3);
    m_sujet->setObjectName(QStringLiteral("conversationSubject"));
    QFont semibold = m_sujet->font();
    semibold.setWeight(QFont::DemiBold);
    m_sujet->setFont(semibold);
    m_sujet->setWordWrap(true);
    column->addWidget(m_sujet);

    m_contact = helpdeskFilLabel(QString(), Theme::secondaryText(), TextStyle::caption);
    m_contact->setObjectName(QStringLiteral("conversationContact"));
    m_contact->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_contact);
    return entete;
}

QWidget* HelpdeskFil::construireReponse()
{
    auto* carte = new QWidget;
    carte->setObjectName(QStringLiteral("replyCard"));
    auto* column = new QVBoxLayout(carte);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_titreReponse = helpdeskFilLabel(QString(), Theme::text(), TextStyle::headline);
    column->addWidget(m_titreReponse);

    m_editeur = new QPlainTextEdit;
    m_editeur->setObjectName(QStringLiteral("replyEditor"));
    m_editeur->setMinimumHeight(editorMinimumHeight);
    m_editeur->setFont(textstyle::font(TextStyle::callout));
    // The stylesheet receives colours already resolved for the appearance around the editor. They
    // stay fixed until this block runs again.
    themed::follow(*m_editeur, [this] {
        const Appearance appearance = themed::appearanceAround(*m_editeur);
        m_editeur->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 8px; "
                           "color: %3; }")
                .arg(Theme::panel().resolved(appearance).name(QColor::HexArgb),
                     Theme::panelStroke().resolved(appearance).name(QColor::HexArgb),
                     Theme::text().resolved(appearance).name(QColor::HexArgb)));
    });
    // textChanged fires on every change of the text. afficher blocks this signal when it writes
    // the state's text back, so only the user's edits reach onReponse.
    connect(m_editeur, &QPlainTextEdit::textChanged, this, [this] {
        if (onReponse) {
            onReponse(m_editeur->toPlainText());
        }
    });
    column->addWidget(m_editeur);

    m_controles = new QHBoxLayout;
    m_controles->setSpacing(10);
    m_proposer = new QPushButton;
    m_proposer->setObjectName(QStringLiteral("draftButton"));
    themed::follow(*m_proposer, [this] {
        m_proposer->setIcon(symbols::icon(QStringLiteral("sparkles"), Theme::amber().resolved(m_proposer), 16));
    });
    connect(m_proposer, &QPushButton::clicked, this, [this] {
        if (onProposer) {
            onProposer();
        }
    });
    m_controles->addWidget(m_proposer);
    // The row reads draft button, draft spinner, stretch, send spinner, send button. afficher
    // later inserts the draft badge right after the draft spinner.
    m_spinnerProposition = helpdeskFilSpinner(QStringLiteral("draftSpinner"));
    m_controles->addWidget(m_spinnerProposition);
    m_controles->addStretch(1);
    m_spinnerEnvoi = helpdeskFilSpinner(QStringLiteral("sendSpinner"));
    m_controles->addWidget(m_spinnerEnvoi);
    m_envoyer = new QPushButton;
    m_envoyer->setObjectName(QStringLiteral("sendButton"));
    m_envoyer->setDefault(true); // the prominent button of the card
    themed::follow(*m_envoyer, [this] {
        m_envoyer->setIcon(symbols::icon(QStringLiteral("paperplane.fill"), Theme::sky().resolved(m_envoyer), 16));
    });
    connect(m_envoyer, &QPushButton::clicked, this, [this] {
        if (onEnvoyer) {
            onEnvoyer();
        }
    });
    m_controles->addWidget(m_envoyer);
    column->addLayout(m_controles);

    // Both the note and the confirmation start empty and are filled by afficher; only the
    // confirmation is hidden when it has nothing to say.
    m_note = helpdeskFilLabel(QString(), Theme::amber(), TextStyle::caption);
    m_note->setObjectName(QStringLiteral("cautionNote"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    m_confirmation = helpdeskFilLabel(QString(), Theme::ok(), TextStyle::caption);
    m_confirmation->setObjectName(QStringLiteral("confirmationLabel"));
    m_confirmation->setWordWrap(true);
    column->addWidget(m_confirmation);
    return carte;
}

QList<QWidget*> HelpdeskFil::bulles() const
{
    // Returns a copy of the pointer list; the bubbles stay owned by the column they were added to.
    return m_bulles;
}

void HelpdeskFil::setBadges(const HelpdeskContent& content)
{
    // TagBadge takes its label and colour at construction. A new state, or a first call, therefore
    // means a new badge at the front of the row, and an unchanged one keeps its widget.
    if (!m_etat || m_etat->text() != content.etat.libelle || !(m_etat->tint() == content.etat.teinte)) {
        delete m_etat;
        m_etat = new TagBadge(content.etat.libelle, content.etat.teinte);
        m_etat->setObjectName(QStringLiteral("stateBadge"));
        m_badges->insertWidget(0, m_etat);
    }
    const QString boite = content.boite.value_or(QString());
    // An existing mailbox badge goes when the mailbox disappears or its name changes. The next
    // test then builds the new one; an unchanged name keeps the widget.
    if (m_boite && (!content.boite || m_boite->text() != boite)) {
        delete m_boite;
        m_boite = nullptr;
    }
    if (content.boite && !m_boite) {
        m_boite = new TagBadge(boite, Theme::secondaryText());
        m_boite->setObjectName(QStringLiteral("mailboxBadge"));
        // The position is looked up from the number label because the state badge in front shifts
        // the indexes.
        m_badges->insertWidget(m_badges->indexOf(m_numero) + 1, m_boite);
    }
}

void HelpdeskFil::afficher(const HelpdeskContent& content, const HelpdeskEtat& etat, Language language)
{
    // The static texts are set before the filOuvert test, so the placeholder page and the hidden
    // reply card carry the current language too.
    m_aucun->setText(content.aucunFil);
    m_pile->setCurrentIndex(content.filOuvert ? 1 : 0);
    m_titreReponse->setText(content.titreReponse);
    m_proposer->setText(content.proposer);
    m_proposer->setToolTip(content.aideProposer);
    m_envoyer->setText(content.envoyer);
    m_corbeille->setHelp(content.aideCorbeille);
    // The draft badge is built on the first call, once a text for it is known. Later calls only
    // show or hide it.
    if (!m_badge) {
        m_badge = new TagBadge(content.texteBadge, Theme::amber());
        m_badge->setObjectName(QStringLiteral("draftBadge"));
        m_controles->insertWidget(m_controles->indexOf(m_spinnerProposition) + 1, m_badge);
    }
    // Closing drops the bubbles and forgets what was shown, so reopening even the same
    // conversation rebuilds its thread.
    if (!content.filOuvert) {
        m_filDe.reset();
        m_filMontre.clear();
        qDeleteAll(m_bulles);
        m_bulles.clear();
        return;
    }

    setBadges(content);
    m_numero->setText(content.numero);
    m_sujet->setText(content.sujet);
    m_contact->setText(content.contact);
    m_contact->setVisible(!content.contact.isEmpty());
    m_corbeille->setEnabled(content.corbeilleActive);

    // The thread shown is keyed by the conversation's id and its message list. A reload with the
    // same messages keeps the bubbles; a new message or another conversation rebuilds them all.
    const std::optional<qint64> de = etat.choisi ? std::optional<qint64>(etat.choisi->id) : std::nullopt;
    if (de != m_filDe || etat.messages != m_filMontre) {
        qDeleteAll(m_bulles);
        m_bulles.clear();
        for (const MessageTicket& message : etat.messages) {
            // helpdeskContent sets filOuvert only when choisi holds a ticket, so the dereference
            // here has a conversation to use.
            QWidget* bulle = helpdeskFilBulle(bulleMessage(message, *etat.choisi, language));
            m_fil->addWidget(bulle);
            bulle->show(); // the column may already be on screen
            m_bulles.append(bulle);
        }
        m_filDe = de;
        m_filMontre = etat.messages;
    }

    // The text is written back only when it differs, with signals blocked. This keeps onReponse
    // from firing for the program's own writes, and avoids resetting the editor on each keystroke.
    if (m_editeur->toPlainText() != etat.reponse) {
        const QSignalBlocker bloque(m_editeur);
        m_editeur->setPlainText(etat.reponse);
    }
    m_proposer->setEnabled(content.proposerActif);
    m_spinnerProposition->setVisible(content.spinnerProposition);
    m_badge->setVisible(content.badge);
    m_spinnerEnvoi->setVisible(content.spinnerEnvoi);
    m_envoyer->setEnabled(content.envoyerActif);
    m_note->setText(content.note);
    m_confirmation->setText(content.confirmation.value_or(QString()));
    // The confirmation takes no room when there is none, while the note keeps its line.
    m_confirmation->setVisible(content.confirmation.has_value());
}
