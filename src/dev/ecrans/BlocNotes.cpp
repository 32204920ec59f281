/*
 * A titled notes editor: a caption sits above a rounded, translucent backdrop that holds a
 * frameless plain-text editor, with a hint label laid over it. Every text change refreshes the
 * hint's visibility. Unless the change comes from setTexte, it also emits texteModifie. setTexte
 * raises m_chargement around its update, so text loaded from the record is not reported back as an
 * edit.
 */
#include "dev/ecrans/BlocNotes.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace
{
constexpr int blocNotesMarge = 8;
constexpr qreal blocNotesRayon = 10;

// The editing area's backdrop: half-transparent night in a rounded rectangle with a hairline.
class BlocNotesFond : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The rectangle is inset by half a pixel so the 1-pixel centred stroke lies wholly inside
        // the widget and is not clipped at its edges.
        shapes::panel(painter,
                      QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                      blocNotesRayon,
                      shapes::withOpacity(Theme::night().resolved(this), 0.5),
                      Theme::panelStroke().resolved(this),
                      1,
                      shapes::Border::centred);
    }
};
} // namespace

BlocNotes::BlocNotes(const QString& titre, const QString& invite, const QString& texte, qreal hauteur, QWidget* parent)
    : QWidget(parent)
    , m_editeur(new QPlainTextEdit)
    , m_invite(nullptr)
{
    setObjectName(QStringLiteral("blocNotes"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    QLabel* titreLabel = themed::plainLabel(titre, Theme::secondaryText(), 1.0, QFont::DemiBold);
    titreLabel->setObjectName(QStringLiteral("titreLabel"));
    titreLabel->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
    colonne->addWidget(titreLabel);

    auto* fond = new BlocNotesFond;
    fond->setObjectName(QStringLiteral("notesFond"));
    // qCeil rounds a fractional height up, so 130.2 gives 131 and the backdrop is never shorter
    // than asked.
    fond->setMinimumHeight(qCeil(hauteur));
    auto* marges = new QVBoxLayout(fond);
    marges->setContentsMargins(blocNotesMarge, blocNotesMarge, blocNotesMarge, blocNotesMarge);
    m_editeur->setObjectName(QStringLiteral("notesEditor"));
    m_editeur->setFont(textstyle::font(TextStyle::body));
    m_editeur->setFrameShape(QFrame::NoFrame);
    // The editor and its viewport paint no background, so the backdrop's translucent panel shows
    // through.
    m_editeur->setBackgroundVisible(false);
    m_editeur->viewport()->setAutoFillBackground(false);
    // At least `hauteur` high, and no taller: the editor's own preferred height does not count.
    m_editeur->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Set before the textChanged connection is made, so the initial text emits no texteModifie.
    m_editeur->setPlainText(texte);
    marges->addWidget(m_editeur);
    colonne->addWidget(fond, 1);

    // Over the editor, not in its layout, and transparent to clicks: a click on the hint reaches the editor.
    m_invite = new QLabel(invite, fond);
    m_invite->setObjectName(QStringLiteral("inviteLabel"));
    m_invite->setTextFormat(Qt::PlainText);
    m_invite->setFont(textstyle::font(TextStyle::body));
    themed::follow(*m_invite, [label = m_invite] {
        QPalette palette; // this one role only: the others keep following the window
        // The hint uses the secondary text colour at 70% opacity, resolved against the appearance
        // around the label.
        palette.setColor(QPalette::WindowText,
                         shapes::withOpacity(Theme::secondaryText().resolved(themed::appearanceAround(*label)), 0.7));
        label->setPalette(palette);
    });
    m_invite->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label is placed by hand because it sits outside every layout; adjustSize then fits it to
    // its text.
    m_invite->move(13, 16);
    m_invite->adjustSize();
    // It was created after the editor within fond, and raise keeps it drawn above the editor.
    m_invite->raise();

    connect(m_editeur, &QPlainTextEdit::textChanged, this, [this] {
        // This runs on every change, including those from setTexte, so the hint also follows
        // loaded text.
        montrerInvite();
        if (!m_chargement) {
            Q_EMIT texteModifie(m_editeur->toPlainText());
        }
    });
    // Sets the hint's initial visibility for the text given to the constructor.
    montrerInvite();
}

void BlocNotes::setTexte(const QString& texte)
{
    if (texte == m_editeur->toPlainText()) {
        return; // keeps the cursor where the user left it
    }
    // setPlainText emits textChanged through a direct same-thread connection before returning. The
    // flag is therefore still set when the handler checks it.
    m_chargement = true;
    m_editeur->setPlainText(texte);
    m_chargement = false;
}

QString BlocNotes::texte() const
{
    return m_editeur->toPlainText();
}

void BlocNotes::montrerInvite()
{
    // The hint shows only when the document has no characters at all; a single space hides it.
    m_invite->setVisible(m_editeur->document()->isEmpty());
}
