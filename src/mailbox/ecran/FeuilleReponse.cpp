/*
 * Builds the modal reply sheet: a To field, a Subject field and a framed plain-text editor, filled
 * once from the original message and its quoted text, with Cancel, Send and a busy bar in the
 * bottom row. Two fields drive the view: m_envoi, true while a send is awaited, and m_erreur, the
 * last failure's text. actualiser copies both, plus envoyable, into the widgets, and runs after
 * every edit of the To field or the text. Send starts envoyer, which awaits the store and then
 * either accepts the dialog or shows the error and brings Send back.
 */
#include "mailbox/ecran/FeuilleReponse.h"

#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace
{
// Layout sizes in pixels: outer margin and spacing, minimum and initial width, the editor's
// minimum height, and the frame's corner radius.
constexpr int feuilleReponseMarge = 18;
constexpr int feuilleReponseEspace = 12;
constexpr int feuilleReponseLargeurMin = 520;
constexpr int feuilleReponseLargeur = 620;
constexpr int feuilleReponseHauteurTexte = 180;
constexpr qreal feuilleReponseRayon = 10;

// The text editor's ground: a panel-coloured rounded rectangle with a hairline, painted in the current
// appearance's colours.
class FeuilleReponseCadre : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::panelStroke().resolved(this), 1));
        painter.setBrush(Theme::panel().resolved(this));
        // Inset by half a pixel so the 1-pixel hairline lies on whole pixels and is not cut off by
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                feuilleReponseRayon,
                                feuilleReponseRayon);
    }
};
} // namespace

FeuilleReponse::FeuilleReponse(Credential& credential,
                               MessageMail original,
                               QString citation,
                               MailboxStore& store,
                               QWidget* parent)
    : QDialog(parent)
    , m_credential(credential)
    , m_original(std::move(original))
    , m_citation(std::move(citation))
    , m_store(store)
    , m_destinataire(new QLineEdit)
    , m_sujet(new QLineEdit)
    , m_texte(new QPlainTextEdit)
    , m_erreurLigne(themed::plainLabel(QString(), Theme::down(), 0.85, QFont::Normal))
    , m_annuler(new QPushButton)
    , m_envoyer(new QPushButton)
    , m_progression(new QProgressBar)
{
    setObjectName(QStringLiteral("feuilleReponse"));
    const Language language = AppSettings::shared().language();
    setWindowTitle(pick(language,
                        QStringLiteral("Répondre"),
                        QStringLiteral("Reply"),
                        QStringLiteral("Responder"),
                        QStringLiteral("Antworten")));
    setModal(true);
    setMinimumWidth(feuilleReponseLargeurMin);
    // A height of 0 leaves the height to the layout's minimum, so the sheet opens only as tall as
    // its contents need.
    resize(feuilleReponseLargeur, 0);
    themed::setBackground(*this, Theme::night());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(feuilleReponseMarge, feuilleReponseMarge, feuilleReponseMarge, feuilleReponseMarge);
    layout->setSpacing(feuilleReponseEspace);
    QLabel* titre = themed::plainLabel(windowTitle(), Theme::text(), 1.25, QFont::Bold);
    titre->setObjectName(QStringLiteral("replyTitle"));
    layout->addWidget(titre);

    m_destinataire->setObjectName(QStringLiteral("toField"));
    m_destinataire->setPlaceholderText(pick(language,
                                            QStringLiteral("Destinataire"),
                                            QStringLiteral("To"),
                                            QStringLiteral("Destinatario"),
                                            QStringLiteral("Empfänger")));
    layout->addWidget(m_destinataire);
    m_sujet->setObjectName(QStringLiteral("subjectField"));
    m_sujet->setPlaceholderText(pick(language,
                                     QStringLiteral("Sujet"),
                                     QStringLiteral("Subject"),
                                     QStringLiteral("Asunto"),
                                     QStringLiteral("Betreff")));
    layout->addWidget(m_sujet);

    m_texte->setObjectName(QStringLiteral("replyText"));
    m_texte->setMinimumHeight(feuilleReponseHauteurTexte);
    // Tab moves focus to the next control instead of typing a tab character into the reply.
    m_texte->setTabChangesFocus(true);
    m_texte->document()->setDocumentMargin(6);
    // No frame and no filled viewport, so the rounded panel painted by FeuilleReponseCadre shows
    // behind the text.
    m_texte->setFrameShape(QFrame::NoFrame);
    m_texte->viewport()->setAutoFillBackground(false);
    auto* cadre = new FeuilleReponseCadre;
    auto* dansLeCadre = new QVBoxLayout(cadre);
    // One-pixel margins keep the editor off the frame's hairline.
    dansLeCadre->setContentsMargins(1, 1, 1, 1);
    dansLeCadre->addWidget(m_texte);
    layout->addWidget(cadre, 1);

    m_erreurLigne->setObjectName(QStringLiteral("replyError"));
    m_erreurLigne->setWordWrap(true);
    m_erreurLigne->hide();
    layout->addWidget(m_erreurLigne);

    auto* bas = new QHBoxLayout;
    QLabel* expediteur = themed::plainLabel(m_credential.username, Theme::secondaryText(), 0.8, QFont::Normal);
    expediteur->setObjectName(QStringLiteral("senderLabel"));
    bas->addWidget(expediteur);
    bas->addStretch(1);
    m_annuler->setObjectName(QStringLiteral("cancelButton"));
    m_annuler->setText(motsCommuns::annuler(language));
    // Without auto-default, a focused Cancel never takes over Return, so Return keeps triggering
    // Send.
    m_annuler->setAutoDefault(false);
    connect(m_annuler, &QPushButton::clicked, this, &QDialog::reject);
    bas->addWidget(m_annuler);
    m_progression->setObjectName(QStringLiteral("sendProgress"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator; it takes Send's place while
    // a send runs.
    m_progression->setRange(0, 0);
    m_progression->setTextVisible(false);
    m_progression->setFixedWidth(60);
    m_progression->hide();
    bas->addWidget(m_progression);
    m_envoyer->setObjectName(QStringLiteral("sendButton"));
    m_envoyer->setText(pick(language,
                            QStringLiteral("Envoyer"),
                            QStringLiteral("Send"),
                            QStringLiteral("Enviar"),
                            QStringLiteral("Senden")));
    m_envoyer->setDefault(true);
    themed::follow(*m_envoyer, [this] {
        m_envoyer->setIcon(symbols::icon(QStringLiteral("paperplane.fill"), Theme::sky().resolved(m_envoyer), 16));
    });
    connect(m_envoyer, &QPushButton::clicked, this, [this] {
        // The rule is checked again at click time. The task is not awaited here, so the click
        // handler returns while the send goes on.
        if (envoyable()) {
            async::detach(envoyer());
        }
    });
    bas->addWidget(m_envoyer);
    layout->addLayout(bas);

    // Only the To field and the text are watched, because the subject plays no part in envoyable;
    // a reply with an empty subject may be sent.
    connect(m_destinataire, &QLineEdit::textChanged, this, &FeuilleReponse::actualiser);
    connect(m_texte, &QPlainTextEdit::textChanged, this, &FeuilleReponse::actualiser);
    prefill();
    actualiser();
}

QString FeuilleReponse::sujetReponse(const QString& sujet)
{
    // The test is case-sensitive and needs no space: "Re: Lunch" and "Re:Lunch" stay as they are,
    // while "RE: Lunch" becomes "Re: RE: Lunch".
    return sujet.startsWith(QLatin1String("Re:")) ? sujet : QStringLiteral("Re: ") + sujet;
}

QString FeuilleReponse::texteReponse(const QString& citation)
{
    static const QRegularExpression coupure(QStringLiteral("\r\n|\n"));
    // Empty lines are dropped before counting, and at most quotedLines (12) remain. For example,
    // "a\r\n\nb" gives "\n\n> a\n> b", and an empty citation gives just "\n\n", so the text never
    // starts out empty.
    QStringList lignes = citation.split(coupure, Qt::SkipEmptyParts);
    lignes = lignes.mid(0, quotedLines);
    for (QString& ligne : lignes) {
        ligne.prepend(QLatin1String("> "));
    }
    return QStringLiteral("\n\n") + lignes.join(u'\n');
}

QString FeuilleReponse::destinataire() const
{
    return m_destinataire->text();
}

QString FeuilleReponse::sujet() const
{
    return m_sujet->text();
}

QString FeuilleReponse::texte() const
{
    return m_texte->toPlainText();
}

bool FeuilleReponse::envoyable() const
{
    // Sending is refused while a send is awaited, and whenever the To field or the text is empty.
    return !m_envoi && !destinataire().isEmpty() && !texte().isEmpty();
}

void FeuilleReponse::prefill()
{
    // Once, when the sheet is made: each presentation makes a sheet of its own, and a later show (the window
    // restored, the sheet shown again) keeps whatever the user typed, an emptied To field included.
    m_destinataire->setText(MailboxStore::adresseDans(m_original.de));
    m_sujet->setText(sujetReponse(m_original.sujet));
    m_texte->setPlainText(texteReponse(m_citation));
    // The cursor goes to the start, above the quote, where the two leading line breaks leave room
    // to type.
    m_texte->moveCursor(QTextCursor::Start);
}

void FeuilleReponse::actualiser()
{
    // The error line shows only a non-empty error, and Send and the busy bar swap places according
    // to m_envoi.
    m_erreurLigne->setText(m_erreur);
    m_erreurLigne->setVisible(!m_erreur.isEmpty());
    m_envoyer->setVisible(!m_envoi);
    m_progression->setVisible(m_envoi);
    m_envoyer->setEnabled(envoyable());
}

QCoro::Task<> FeuilleReponse::envoyer()
{
    // Set before the await, so envoyable turns false and Send is hidden, which keeps a second
    // click from starting a second send.
    m_envoi = true;
    m_erreur.clear();
    actualiser();
    // The dialog may be destroyed while the store sends, so the guard is checked after the await
    // before any member is touched.
    const QPointer<FeuilleReponse> self(this);
    const ResultatMail<> fait = co_await m_store.repondre(m_credential, destinataire(), sujet(), texte());
    if (!self) {
        co_return;
    }
    if (fait) {
        // On success the dialog closes, with the fields left as they are.
        accept();
        m_envoi = false;
        co_return;
    }
    // On failure every field keeps what was typed, and the error shows under the text with Send
    // back in place.
    m_erreur = localizedDescription(fait.erreur());
    m_envoi = false;
    actualiser();
}
