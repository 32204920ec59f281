#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QAbstractButton>

// A small toolbar button of one fixed size: a symbol in its colour on a panel-coloured rounded rectangle
// with a hairline, clickable over the whole rectangle, without any other chrome.
class BoutonBarre : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 30;
    static constexpr int frameHeight = 26;
    static constexpr int radius = 8;
    static constexpr int symbolTextSize = 15;

    BoutonBarre(QString symbol, ThemeColor couleur, QWidget* parent = nullptr);

    const QString& symbol() const
    {
        return m_symbol;
    }
    const ThemeColor& couleur() const
    {
        return m_couleur;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
    ThemeColor m_couleur;
};
