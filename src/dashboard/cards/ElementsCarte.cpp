/*
 * Provides the building blocks shared by the dashboard cards. LigneBouton is a clickable row that
 * paints nothing itself and takes its size from its layout. Capsule is a fixed-size pill that
 * draws its text over a translucent rounded panel. Factory functions make plain-text labels,
 * themed symbols and the chevron. vider and retirer take widgets out of a layout: they first
 * gather them in one hidden holder of the same window, then detach that holder and delete it
 * later.
 */
#include "dashboard/cards/ElementsCarte.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace elementscarte
{
LigneBouton::LigneBouton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The row stretches across the card's width but keeps its content's height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LigneBouton::laisserPasser()
{
    // Clicks on any child then reach the button itself. Only children that exist at the time of
    // the call are changed, so the call belongs after the row is filled.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QSize LigneBouton::sizeHint() const
{
    // Taking the size from the layout makes the row exactly as large as the content it holds.
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize LigneBouton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

// The row draws nothing of its own; only its children paint.
void LigneBouton::paintEvent(QPaintEvent*) { }

Capsule::Capsule(QString texte, ThemeColor couleur, Style style, QWidget* parent)
    : QWidget(parent)
    , m_texte(std::move(texte))
    , m_couleur(std::move(couleur))
    , m_style(std::move(style))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted rather than held by a label, so it is also given as the accessible name.
    setAccessibleName(m_texte);
}

QSize Capsule::sizeHint() const
{
    const QFontMetrics metrics(m_style.police);
    // The size is the text's width and height plus the margins on both sides. Example: 40 px of
    // text with a horizontal margin of 6 gives 52 px wide.
    return {metrics.horizontalAdvance(m_texte) + 2 * m_style.margeHorizontale,
            metrics.height() + 2 * m_style.margeVerticale};
}

QSize Capsule::minimumSizeHint() const
{
    // The minimum equals the hint, so the pill is never squeezed narrower than its text.
    return sizeHint();
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor couleur = m_couleur.resolved(this);
    const QRectF bords(rect());
    // A radius of half the height gives fully rounded ends. The panel uses the colour at the
    // style's opacity, while the text uses the full colour.
    shapes::panel(painter, bords, bords.height() / 2, shapes::withOpacity(couleur, m_style.opacite));
    painter.setFont(m_style.police);
    painter.setPen(couleur);
    painter.drawText(bords, Qt::AlignCenter | Qt::TextSingleLine, m_texte);
}

QLabel* texte(const QString& text, TextStyle style, const ThemeColor& colour, std::optional<QFont::Weight> weight)
{
    auto* label = new QLabel(text);
    // Plain text stops names that contain markup from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(style, weight));
    themed::setTextColour(*label, colour);
    return label;
}

QLabel* symbole(const QString& name, const ThemeColor& colour, TextStyle style)
{
    auto* label = new QLabel;
    // The symbol's box follows the pixel size of the text style, so it matches text of that style.
    themed::setSymbol(*label, name, colour, symbols::boxFor(textstyle::pixelSize(style)));
    return label;
}

QLabel* chevron()
{
    QLabel* label = symbole(QStringLiteral("chevron.right"), Theme::secondaryText(), TextStyle::caption2);
    label->setObjectName(QStringLiteral("chevron"));
    return label;
}

namespace
{
void viderDans(QLayout* layout, int debut, int nombre, QWidget* rebut)
{
    for (int retires = 0; retires < nombre; ++retires) {
        // Taking always at debut works because each take shifts the later items down. A null item
        // means the layout ran out early.
        QLayoutItem* item = layout->takeAt(debut);
        if (!item) {
            return;
        }
        if (QWidget* widget = item->widget()) {
            widget->hide();
            if (rebut) {
                // With a holder, the widget only moves into the hidden holder of the same window.
                // Without one, it is detached and deleted later.
                widget->setParent(rebut);
            } else {
                widget->setParent(nullptr);
                widget->deleteLater();
            }
        } else if (QLayout* inner = item->layout()) {
            // A nested layout is emptied entirely, whatever nombre says, and is then freed along
            // with its item.
            viderDans(inner, 0, inner->count(), rebut);
        }
        delete item;
    }
}
} // namespace

void vider(QLayout* layout)
{
    retirer(layout, 0, layout->count());
}

void retirer(QLayout* layout, int debut, int nombre)
{
    // A widget that leaves its window walks the window's whole focus chain: the rows first gather in one
    // hidden holder of the same window, which is cheap, then the holder alone leaves.
    nombre = std::min(nombre, layout->count() - debut);
    if (debut < 0 || nombre <= 0) {
        return;
    }
    QWidget* owner = layout->parentWidget();
    // A holder exists only when the layout belongs to a widget; otherwise each widget leaves on
    // its own.
    QWidget* rebut = owner ? new QWidget(owner) : nullptr;
    if (rebut) {
        rebut->hide();
    }
    viderDans(layout, debut, nombre, rebut);
    if (rebut) {
        // The holder leaves the window once, taking every removed row with it, and its deletion
        // waits for the event loop.
        rebut->setParent(nullptr);
        rebut->deleteLater();
    }
}
} // namespace elementscarte
