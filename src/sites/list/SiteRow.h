#pragma once

#include "platform/ui/theme/Appearance.h"
#include "sites/list/SiteRowContent.h"

#include <QWidget>

class QPainter;

// The one-line summary of a site: status dot, name, address link, TLS and version badges, technology and
// response time. Drawn in one pass (lists show it by the thousand); only the address is clickable, and it
// opens the site in the browser.
class SiteRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int verticalPadding = 2;
    static constexpr int dotSize = 10;
    static constexpr int nameMinimumWidth = 92;
    static constexpr int timeMinimumWidth = 52;
    static constexpr int linkSpacing = 5;

    /// Where the parts of a row fall in `rect`.
    struct Parts
    {
        QRectF dot;
        QRectF name;
        QRectF link; // the host and its arrow: the clickable part
        QList<QRectF> badges;
        QRectF time;
    };
    static Parts partsOf(const SiteRowContent& content, const QRect& rect);
    /// Draws `content` in `rect` under `appearance`.
    static void paint(QPainter& painter, const QRect& rect, const SiteRowContent& content, Appearance appearance);
    /// The row's natural height.
    static int rowHeight();

    explicit SiteRow(SiteRowContent content, QWidget* parent = nullptr);

    const SiteRowContent& content() const
    {
        return m_content;
    }
    void setContent(SiteRowContent content);
    /// Opens the site's address when it is a web address; what a click on the link does.
    void openAddress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    SiteRowContent m_content;
};
