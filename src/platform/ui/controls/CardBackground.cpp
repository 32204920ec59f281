/*
 * A padded widget holding one content widget and painting a rounded panel behind it.
 */
#include "platform/ui/controls/CardBackground.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

CardBackground::CardBackground(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardBackground"));
    auto* layout = new QVBoxLayout(this);
    // The padding keeps the content clear of the border and the corners.
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    setContent(content);
}

void CardBackground::setContent(QWidget* content)
{
    // Setting the current content again must not delete it.
    if (m_content == content) {
        return;
    }
    // Deleting the old content also takes it out of the layout; a null content deletes nothing.
    delete m_content;
    m_content = content;
    if (m_content) {
        layout()->addWidget(m_content);
    }
}

void CardBackground::setRadius(int radius)
{
    if (m_radius != radius) {
        m_radius = radius;
        // Repaints only when the radius actually changes.
        update();
    }
}

void CardBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    shapes::panel(painter,
                  QRectF(rect()),
                  m_radius,
                  Theme::panel().resolved(this),
                  Theme::panelStroke().resolved(this),
                  1,
                  shapes::Border::inside);
}
