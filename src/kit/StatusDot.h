#pragma once

#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>

// The coloured dot of a site's status, with a soft glow of its colour. An unknown status is drawn too, in
// the secondary text colour: a dot is never left out.
class StatusDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal glowRadius = 3;
    static constexpr qreal glowOpacity = 0.6;

    /// The colour of a status.
    static const ThemeColor& colour(SiteStatus status);

    /// A dot of `size` pixels across; the widget leaves room for the glow around it.
    StatusDot(SiteStatus status, qreal size, QWidget* parent = nullptr);

    SiteStatus status() const
    {
        return m_status;
    }
    void setStatus(SiteStatus status);
    qreal dotSize() const
    {
        return m_size;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SiteStatus m_status;
    qreal m_size;
};
