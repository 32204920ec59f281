/*
 * Lays out the open-store content by hand rather than with a layout: the root takes the whole rect
 * and the banner sits over its top edge at full width and its own height. The constructor
 * reparents both and watches the banner's show, hide and layout requests. Each of these events,
 * and every resize, calls place().
 */
#include "app/window/MainContent.h"

#include <QEvent>

MainContent::MainContent(QWidget* root, QWidget* banner, QWidget* parent)
    : QWidget(parent)
    , m_root(root)
    , m_banner(banner)
{
    setObjectName(QStringLiteral("mainContent"));
    m_root->setParent(this);
    m_banner->setParent(this);
    m_banner->installEventFilter(this);
    m_banner->raise();
    place();
}

QSize MainContent::sizeHint() const
{
    return m_root->sizeHint();
}

void MainContent::resizeEvent(QResizeEvent*)
{
    place();
}

bool MainContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_banner
        && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Hide)) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void MainContent::place()
{
    m_root->setGeometry(rect());
    // A hidden banner is not measured (its text would be laid out for nothing); it is placed again when shown.
    int height = 0;
    if (!m_banner->isHidden()) {
        height = m_banner->hasHeightForWidth() ? m_banner->heightForWidth(width()) : m_banner->sizeHint().height();
    }
    m_banner->setGeometry(0, 0, width(), height);
    // Raised again on each placement so the banner stays painted over the root's top edge.
    m_banner->raise();
}
