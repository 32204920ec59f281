#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QAbstractButton>

// A row of the sidebar's footer: a symbol in its tint and a title, across the whole width of the sidebar
// and clickable anywhere on it, without any chrome or focus ring.
class PiedButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int spacing = 9;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 8;

    PiedButton(QString title, QString symbol, ThemeColor tint, QWidget* parent = nullptr);

    const QString& title() const
    {
        return m_title;
    }
    const QString& symbol() const
    {
        return m_symbol;
    }
    const ThemeColor& tint() const
    {
        return m_tint;
    }
    void setContent(QString title, QString symbol, ThemeColor tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    ThemeColor m_tint;
    bool m_hovered = false;
};
