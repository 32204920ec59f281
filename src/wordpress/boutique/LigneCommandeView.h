#pragma once

#include "platform/ui/theme/ThemeColor.h"
#include "wordpress/boutique/BoutiqueContent.h"

#include <QWidget>

// A filled dot of a status colour, 8 pixels across, resolved when painted.
class BoutiqueDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 8;

    explicit BoutiqueDot(ThemeColor colour, QWidget* parent = nullptr);

    const ThemeColor& colour() const
    {
        return m_colour;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_colour;
};

// One order on one line: status dot, number, customer, date when known, amount in the order's currency.
class LigneCommandeView : public QWidget
{
    Q_OBJECT

public:
    explicit LigneCommandeView(const LigneCommandeContent& content, QWidget* parent = nullptr);
};
