/*
 * Shows a section header. The title is painted by hand, bottom-aligned and elided, while a layout
 * pushes an optional add button to the trailing edge. A button-style control emits sheetRequested
 * with the header's sheet directly. A menu-style control builds a menu of the header's items on
 * its first click, and each item then emits its own sheet.
 */
#include "app/sidebar/SidebarHeaderWidget.h"

#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace
{
constexpr int headerLeftPadding = 10;
constexpr int bottomPadding = 2;

QFont titleFont()
{
    return textstyle::font(TextStyle::caption, QFont::Bold);
}
} // namespace

SidebarHeaderWidget::SidebarHeaderWidget(SidebarHeader header, QWidget* parent)
    : QWidget(parent)
    , m_header(std::move(header))
{
    setObjectName(QStringLiteral("sidebarHeader"));
    setAccessibleName(m_header.title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(headerLeftPadding, 0, trailingPadding, bottomPadding);
    layout->addStretch(1);
    // Headers with no control keep only the stretch, so paintEvent gives the title the full width
    // minus the trailing padding.
    if (m_header.control == SidebarHeader::Control::none) {
        return;
    }
    m_control = new SymbolButton(QStringLiteral("plus.circle"),
                                 Theme::sky(),
                                 symbols::boxFor(textstyle::pixelSize(TextStyle::body)),
                                 this);
    m_control->setObjectName(QStringLiteral("addControl"));
    m_control->setHelp(m_header.tooltip);
    layout->addWidget(m_control, 0, Qt::AlignBottom);
    if (m_header.control == SidebarHeader::Control::button) {
        // A button whose header has no sheet does nothing when clicked.
        connect(m_control, &QAbstractButton::clicked, this, [this] {
            if (m_header.sheet) {
                Q_EMIT sheetRequested(*m_header.sheet);
            }
        });
    } else {
        connect(m_control, &QAbstractButton::clicked, this, &SidebarHeaderWidget::openMenu);
    }
}

void SidebarHeaderWidget::openMenu()
{
    // The menu is built lazily, once; later clicks reuse the same menu and its actions.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("addMenu"));
        for (const SidebarMenuItem& item : std::as_const(m_header.menu)) {
            QAction* action = m_menu->addAction(item.title);
            // The sheet is copied into the lambda so each action emits its own item's value.
            const SidebarSheet sheet = item.sheet;
            connect(action, &QAction::triggered, this, [this, sheet] { Q_EMIT sheetRequested(sheet); });
        }
    }
    // The menu opens just below the control's bottom-left corner.
    m_menu->popup(m_control->mapToGlobal(QPoint(0, m_control->height())));
}

void SidebarHeaderWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(Theme::secondaryText().resolved(this));
    // The title stops 6 px before the control, or at the trailing padding when there is no
    // control. The qMax below keeps the width from going negative.
    const int right = m_control ? m_control->geometry().left() - 6 : width() - trailingPadding;
    const QRect area(headerLeftPadding, 0, qMax(0, right - headerLeftPadding), height() - bottomPadding);
    painter.drawText(area,
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(m_header.title, Qt::ElideRight, area.width()));
}
