/*
 * Paints a clickable badge: a symbol centred in a fixed-size square, over a rounded wash of its
 * colour when the look's opacity is above zero, and outlined while it has keyboard focus. The look
 * fixes the size once at construction. Later calls change only the symbol, the colour or the help
 * text, and the colour is resolved against the widget at each paint.
 */
#include "dev/ecrans/PastilleSymbole.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QPainter>
#include <QTextDocument>

PastilleSymbole::PastilleSymbole(QString symbole, ThemeColor couleur, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbole(std::move(symbole))
    , m_couleur(std::move(couleur))
    , m_look(look)
{
    setFixedSize(m_look.largeur, m_look.hauteur);
    setCursor(Qt::PointingHandCursor);
}

void PastilleSymbole::setSymbole(const QString& symbole, const ThemeColor& couleur)
{
    // Both the dark and the light variant are compared, so a colour that differs in only one
    // appearance still repaints.
    if (symbole == m_symbole && couleur.dark() == m_couleur.dark() && couleur.light() == m_couleur.light()) {
        return;
    }
    m_symbole = symbole;
    m_couleur = couleur;
    update();
}

void PastilleSymbole::setAide(const QString& aide)
{
    // A provider's name comes from a record: a tooltip would read anything that looks like markup as such.
    setToolTip(Qt::mightBeRichText(aide) ? Qt::convertFromPlainText(aide, Qt::WhiteSpaceNoWrap) : aide);
    setAccessibleName(aide);
}

QSize PastilleSymbole::sizeHint() const
{
    return {m_look.largeur, m_look.hauteur};
}

void PastilleSymbole::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor couleur = m_couleur.resolved(this);
    if (m_look.opacite > 0) {
        shapes::panel(painter, QRectF(rect()), m_look.rayon, shapes::withOpacity(couleur, m_look.opacite));
    }
    // For the default 24-pixel square, a symbol box of side b is shifted so it starts at 12 - b/2
    // on both axes.
    const int boite = symbols::boxFor(m_look.taille);
    const QRectF zone(QPointF(0, 0), QSizeF(boite, boite));
    symbols::paint(painter, zone.translated(QRectF(rect()).center() - zone.center()), m_symbole, couleur);
    if (hasFocus()) {
        // The focus ring is drawn last, over the symbol, with a transparent fill and a one-pixel
        // stroke in the symbol's colour.
        shapes::panel(painter, QRectF(rect()), m_look.rayon, Qt::transparent, couleur, 1);
    }
}
