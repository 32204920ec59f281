#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QAbstractButton>

// A button without chrome that is only a symbol in its colour (a borderless add control, for one). Its
// tooltip and accessible name are the same text.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    SymbolButton(QString symbol, ThemeColor colour, int box, QWidget* parent = nullptr);

    const QString& symbol() const
    {
        return m_symbol;
    }
    const ThemeColor& colour() const
    {
        return m_colour;
    }
    /// Shows another symbol (a toggle that swaps its symbol with its state).
    void setSymbol(const QString& symbol);
    /// Sets the tooltip and the accessible name together.
    void setHelp(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    ThemeColor m_colour;
    int m_box;
};
