/*
 * Builds and places the popover of an info button. The constructor lays out an optional heading
 * and the explanation at a fixed width and hooks recolour to theme changes. popUp copies the
 * anchor's palette, sizes the height to the wrapped text and shows the popover below the anchor,
 * kept inside the screen horizontally. mousePressEvent deals with a closing click that lands on
 * the anchor, and hideEvent reports every close through closed().
 */
#include "platform/ui/controls/InfoBullePopover.h"

#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
constexpr int gap = 4; // between the button and the popover

// QLabel draws its text in the WindowText role, so each label gets its own palette with that role
// changed, and the heading and the explanation can differ.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
} // namespace

// As a Qt::Popup child of the anchor, it is its own window but is still owned by the anchor and
// deleted with it.
InfoBullePopover::InfoBullePopover(const QString& texte, const QString& titre, QWidget* anchor)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_texte(new QLabel(texte))
{
    setObjectName(QStringLiteral("infoBullePopover"));
    // A window does not take its parent's palette by itself; the popover shows in its anchor's appearance.
    setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    // An empty heading makes no label at all, so titreLabel() stays null and recolour skips it.
    if (!titre.isEmpty()) {
        m_titre = new QLabel(titre);
        m_titre->setObjectName(QStringLiteral("titreLabel"));
        m_titre->setTextFormat(Qt::PlainText);
        m_titre->setWordWrap(true);
        m_titre->setFont(textstyle::font(TextStyle::headline));
        layout->addWidget(m_titre);
    }
    m_texte->setObjectName(QStringLiteral("texteLabel"));
    m_texte->setTextFormat(Qt::PlainText);
    m_texte->setWordWrap(true); // it grows in height, never cut
    m_texte->setFont(textstyle::font(TextStyle::callout));
    layout->addWidget(m_texte);
    setFixedWidth(popoverWidth);
    themed::follow(*this, [this] { recolour(); });
}

void InfoBullePopover::popUp()
{
    // The palette is copied at every opening, so the popover follows the anchor's current
    // appearance; recolour runs after the copy so the label colours are resolved against it.
    setPalette(m_anchor->palette());
    recolour();
    // The labels wrap, so the layout's height for the fixed 340 width gives a height that holds
    // all the text.
    setFixedHeight(layout()->heightForWidth(popoverWidth));
    // The x centres the popover on the anchor: for a 20 px button it is 10 - 170 = -160 from the
    // button's left edge. The y is the button's bottom plus 4.
    const QPoint below =
        m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2 - popoverWidth / 2, m_anchor->height() + gap));
    QPoint at = below;
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Keeps x between the screen's left edge and right - 340. For a screen from 0 to 1919, x =
        // 1700 becomes 1579. qMax stops the upper bound from falling below the left edge on a
        // screen narrower than the popover.
        at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() - popoverWidth)));
    }
    move(at);
    show();
}

void InfoBullePopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel().resolved(this));
}

void InfoBullePopover::mousePressEvent(QMouseEvent* event)
{
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    // The condition holds only for a press outside the popover that falls on the anchor; presses
    // elsewhere are still replayed to whatever lies under them.
    if (!rect().contains(event->position().toPoint()) && anchor.contains(event->globalPosition().toPoint())) {
        setAttribute(Qt::WA_NoMouseReplay); // the click that closes it must not open it again
    }
    // The base handler closes a popup on a press outside its rectangle.
    QFrame::mousePressEvent(event);
}

void InfoBullePopover::hideEvent(QHideEvent* event)
{
    // Emitted after every hide, whatever closed it.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

void InfoBullePopover::recolour()
{
    if (m_titre) {
        setTextColour(m_titre, Theme::text().resolved(this));
    }
    setTextColour(m_texte, Theme::secondaryText().resolved(this));
}
