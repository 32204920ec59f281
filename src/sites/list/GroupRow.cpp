/*
 * Shows one site group as an editable row that writes straight into the `SiteGroup` it holds by
 * reference, so the row must not outlive that group. The row has a colour button whose popup menu
 * is rebuilt from `menuCouleurs` each time it opens, a name field whose typed text goes into
 * `group.name` at once, a site-count label, and a delete button that only calls the `onDelete`
 * callback its owner gave. The owner calls `actualiser` after outside changes to bring the name,
 * count and colour up to date. `showColour` redraws the colour circle from `colorHex`, both at
 * construction and after a menu pick.
 */
#include "sites/list/GroupRow.h"

#include "model/AppSettings.h"
#include "model/sites/SiteGroup.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "sites/list/GroupsManage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace
{
// Draws a filled circle `size` logical pixels wide on a pixmap twice that size with device pixel
// ratio 2, so size 16 gives a 32×32 pixmap shown at 16×16 with smooth edges on dense screens.
QIcon groupRowCircle(const QColor& colour, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The rectangle is in logical units, because the pixel ratio scales the painter; the circle
    // therefore fills the whole pixmap.
    painter.drawEllipse(QRectF(0, 0, size, size));
    return QIcon(pixmap);
}
} // namespace

GroupRow::GroupRow(SiteGroup& group, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
    , m_group(group)
    , m_onDelete(std::move(onDelete))
    , m_colour(new QToolButton(this))
    , m_name(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_delete(new QToolButton(this))
{
    setObjectName(QStringLiteral("groupRow"));
    const Language language = AppSettings::shared().language();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, inset, 0, inset);
    layout->setSpacing(spacing);

    m_colour->setObjectName(QStringLiteral("colourButton"));
    m_colour->setPopupMode(QToolButton::InstantPopup);
    m_colour->setAutoRaise(true);
    m_colour->setIconSize(QSize(circleSize, circleSize));
    m_colour->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The menu is parented to the button, so it is destroyed with the row.
    auto* menu = new QMenu(m_colour);
    menu->setObjectName(QStringLiteral("colourMenu"));
    // The menu is rebuilt each time it is about to show, so the checkmark follows the group's
    // current colour even when that colour changed elsewhere; `clear` drops the actions and their
    // connections from the last opening.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const CouleurGroupeItem& item : menuCouleurs(m_group.colorHex)) {
            QAction* action = menu->addAction(symbols::icon(item.symbol, colorFromHex(item.hex), circleSize), item.hex);
            // The hex is captured by value because `item` does not outlive this loop.
            connect(action, &QAction::triggered, this, [this, hex = item.hex] {
                // Only the record changes here; nothing is written to the store until the sheet
                // saves.
                m_group.colorHex = hex;
                showColour();
            });
        }
    });
    m_colour->setMenu(menu);

    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(groupsManage::placeholder(language));
    // `textEdited` fires only for user edits, not for `setText`, so the refresh in `actualiser`
    // does not write back into the group.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_group.name = text; });

    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setTextFormat(Qt::PlainText);
    QFont caption = m_count->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_count->setFont(caption);
    themed::setTextColour(*m_count, Theme::secondaryText());

    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(groupsManage::supprimer(language));
    // The trash icon is set inside the callback given to `themed::follow`, with its colour
    // resolved against the button itself, rather than once here.
    themed::follow(*m_delete, [this] {
        m_delete->setIcon(symbols::icon(QStringLiteral("trash"), Theme::down().resolved(m_delete), circleSize));
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        // An empty `std::function` would throw if called, so a row built without a callback simply
        // does nothing on delete.
        if (m_onDelete) {
            m_onDelete();
        }
    });

    layout->addWidget(m_colour);
    layout->addWidget(m_name, 1);
    layout->addStretch(0);
    layout->addWidget(m_count);
    layout->addWidget(m_delete);
    // Fills the name, count and colour from the group before the row is first shown.
    actualiser();
}

void GroupRow::actualiser()
{
    // Typing already copies each edit into `group.name`, so while the user types the two are equal
    // and the field, its cursor and its undo history are left alone; only a name changed elsewhere
    // is pushed in.
    if (m_name->text() != m_group.name) {
        m_name->setText(m_group.name);
    }
    // The count is taken afresh from `sites()` on each call.
    m_count->setText(trSites(m_group.sites().size()));
    showColour();
}

void GroupRow::showColour()
{
    m_colour->setIcon(groupRowCircle(colorFromHex(m_group.colorHex), circleSize));
    m_colour->setToolTip(m_group.colorHex);
}
