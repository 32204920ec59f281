/*
 * Draws a page's title pill: a capsule in the panel colours holding a coloured symbol and the
 * title text, centred together. sizeHint and paintEvent measure with the same font and the same
 * symbol box. Because of this, the size a layout grants matches what is painted, and a title
 * change goes through setTexte, which resizes and repaints. Colours are resolved at each paint, so
 * a change of appearance needs only a repaint.
 */
#include "platform/ui/typography/TitrePastille.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
QFont pastilleTitleFont()
{
    return textstyle::font(TextStyle::title3, QFont::DemiBold);
}

// The symbol box derives from the title3 size, the same size as the text, so the symbol matches
// the text's height.
int pastilleSymbolBox()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::title3));
}
} // namespace

TitrePastille::TitrePastille(QString texte, QString icone, ThemeColor couleur, QWidget* parent)
    : QWidget(parent)
    , m_texte(std::move(texte))
    , m_icone(std::move(icone))
    , m_couleur(std::move(couleur))
{
    setObjectName(QStringLiteral("titrePastille"));
    // A fixed size policy keeps the pill at exactly its sizeHint in any layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_texte);
}

void TitrePastille::setTexte(const QString& texte)
{
    // An unchanged title skips the layout and repaint work.
    if (texte == m_texte) {
        return;
    }
    m_texte = texte;
    setAccessibleName(m_texte);
    // The width depends on the text, so the layout is told the hint has changed before the
    // repaint.
    updateGeometry();
    update();
}

QSize TitrePastille::sizeHint() const
{
    const QFontMetrics metrics(pastilleTitleFont());
    // For example, with a symbol box of B and a text advance of 100, the width is B + 9 + 100 +
    // 42, and the height is the taller of the box and the line, plus 16.
    const int width = pastilleSymbolBox() + spacing + metrics.horizontalAdvance(m_texte) + 2 * horizontalPadding;
    const int height = qMax(pastilleSymbolBox(), metrics.height()) + 2 * verticalPadding;
    return {width, height};
}

QSize TitrePastille::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the pill below the room its text
    // needs.
    return sizeHint();
}

void TitrePastille::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    // The radius is half the height, so both ends of the capsule are semicircles. The border is
    // drawn inside the bounds, so it is not clipped at the widget's edges.
    shapes::panel(painter,
                  bounds,
                  bounds.height() / 2,
                  Theme::panel().resolved(this),
                  Theme::panelStroke().resolved(this),
                  1,
                  shapes::Border::inside);

    // The stack is centred, so a pill wider than its hint keeps its content in the middle.
    const QFont font = pastilleTitleFont();
    const QFontMetrics metrics(font);
    const int box = pastilleSymbolBox();
    const int contentWidth = box + spacing + metrics.horizontalAdvance(m_texte);
    // When the widget is exactly at its hint, this left edge falls at horizontalPadding. When it
    // is wider, the extra width is split evenly on both sides.
    const qreal left = (width() - contentWidth) / 2.0;
    const qreal middle = height() / 2.0;
    // The symbol is vertically centred on the widget's middle line, in the pill's own colour
    // resolved for where it paints.
    symbols::paint(painter, QRectF(left, middle - box / 2.0, box, box), m_icone, m_couleur.resolved(this));
    painter.setFont(font);
    painter.setPen(Theme::text().resolved(this));
    // The text rectangle spans the full height, so AlignVCenter puts the text on the same middle
    // line as the symbol. Its width is one pixel more than the measured advance.
    painter.drawText(QRectF(left + box + spacing, 0, metrics.horizontalAdvance(m_texte) + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     m_texte);
}
