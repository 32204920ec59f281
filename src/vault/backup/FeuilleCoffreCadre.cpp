/*
 * Base dialog for the vault's backup and restore sheets. Subclasses fill m_pile, build labels with
 * texte and button rows with rangeeBoutons, and implement rafraichir. setOccupe shows the busy
 * bar, makes reject refuse to close, and calls rafraichir so that subclasses enable controls from
 * occupe(). Each label made through the frame is registered in m_couleurs with its theme colour.
 * applyColours resolves these colours, and the title symbol, again on every palette change.
 */
#include "vault/backup/FeuilleCoffreCadre.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

// The members are initialised in their header order. m_pile, built on `this`, becomes the dialog's
// layout.
FeuilleCoffreCadre::FeuilleCoffreCadre(const QString& titre, const QString& symbole, QWidget* parent)
    : QDialog(parent)
    , m_pile(new QVBoxLayout(this))
    , m_busy(new QProgressBar(this))
    , m_symbole(new QLabel(this))
    , m_nomSymbole(symbole)
    , m_titre(new QLabel(titre, this))
    , m_erreur(new QLabel(this))
{
    setModal(true);
    setWindowTitle(titre);
    setMinimumWidth(420);
    m_pile->setSpacing(14);
    m_pile->setContentsMargins(20, 20, 20, 20);

    m_titre->setObjectName(QStringLiteral("titreLabel"));
    m_titre->setTextFormat(Qt::PlainText);
    m_titre->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    // The title is registered so that its colour is resolved again after a palette change.
    m_couleurs.append({m_titre, Theme::text()});
    auto* rangeeTitre = new QHBoxLayout();
    rangeeTitre->setSpacing(6);
    rangeeTitre->addWidget(m_symbole);
    rangeeTitre->addWidget(m_titre, 1);
    m_pile->addLayout(rangeeTitre);

    m_erreur->setObjectName(QStringLiteral("erreurLabel"));
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setFont(textstyle::font(TextStyle::caption));
    m_erreur->hide();
    m_couleurs.append({m_erreur, Theme::amber()});

    m_busy->setObjectName(QStringLiteral("busyIndicator"));
    m_busy->setRange(0, 0); // no measure of progress: it only says that work runs
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(6);
    m_busy->hide();
    // The first colouring runs once the title and error labels are registered.
    applyColours();
}

// Escape and the close button go through reject, so both are ignored while the work runs. accept
// is not blocked.
void FeuilleCoffreCadre::reject()
{
    if (!m_occupe) {
        QDialog::reject();
    }
}

// The label is parented to the sheet, and its colour is registered and applied at once. The caller
// places it in a layout.
QLabel* FeuilleCoffreCadre::texte(const QString& text, bool caption, const ThemeColor& colour)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(textstyle::font(caption ? TextStyle::caption : TextStyle::callout));
    m_couleurs.append({label, colour});
    applyColours();
    return label;
}

// The leading stretch pushes the buttons to the right edge, in the order given.
QHBoxLayout* FeuilleCoffreCadre::rangeeBoutons(QList<QWidget*> boutons)
{
    auto* rangee = new QHBoxLayout();
    rangee->addStretch(1);
    for (QWidget* bouton : boutons) {
        rangee->addWidget(bouton);
    }
    return rangee;
}

// An empty message hides the line, so it takes no space.
void FeuilleCoffreCadre::setErreur(const QString& erreur)
{
    m_erreur->setText(erreur);
    m_erreur->setVisible(!erreur.isEmpty());
}

// The flag is set before rafraichir, so the subclass reads the new occupe().
void FeuilleCoffreCadre::setOccupe(bool occupe)
{
    m_occupe = occupe;
    m_busy->setVisible(occupe);
    rafraichir();
}

void FeuilleCoffreCadre::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A palette change, such as a switch of appearance, resolves every registered colour and the
    // symbol again.
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
    }
}

void FeuilleCoffreCadre::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The night colour fills the whole rect before QDialog's own painting.
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void FeuilleCoffreCadre::applyColours()
{
    // QLabel draws its text in WindowText, so only that role is replaced. taille serves as both
    // the icon size and the pixmap size.
    for (const auto& [label, colour] : m_couleurs) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour.resolved(this));
        label->setPalette(palette);
    }
    const int taille = textstyle::pixelSize(TextStyle::title3);
    m_symbole->setPixmap(symbols::icon(m_nomSymbole, Theme::text().resolved(this), taille).pixmap(taille, taille));
}
