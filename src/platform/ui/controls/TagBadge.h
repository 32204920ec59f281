#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>

// A capsule tag: short text in its tint on a faint wash of the same tint.
class TagBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 7;
    static constexpr int verticalPadding = 3;
    static constexpr qreal fillOpacity = 0.15;

    TagBadge(QString text, ThemeColor tint, QWidget* parent = nullptr);

    const QString& text() const
    {
        return m_text;
    }
    const ThemeColor& tint() const
    {
        return m_tint;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ThemeColor m_tint;
};
