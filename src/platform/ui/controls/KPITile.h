#pragma once

#include "platform/ui/theme/Appearance.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QColor>
#include <QWidget>

// A key figure: the symbol and title, the value large, and an optional detail line, in a rounded tile that
// takes the width it is given. An alarmed tile takes its tint in four places at once: title, value, a faint
// wash of fill and a stronger border; its symbol is in the tint either way.
class KPITile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 14;
    static constexpr int spacing = 8;    // between the lines
    static constexpr int rowSpacing = 6; // between the symbol and the title
    static constexpr int radius = 14;

    struct Fields
    {
        QString title;
        QString value; // already formatted by the caller
        QString symbol;
        ThemeColor tint;
        bool alarme = false;
        QString detail; // may be empty: the tile then has two lines

        bool operator==(const Fields&) const = default;
    };

    // What the tile is drawn with under one appearance.
    struct Look
    {
        QColor symbol;
        QColor title;
        QColor value;
        QColor detail;
        QColor fill;
        QColor border;
        qreal borderWidth = 1;
        int lines = 2;
    };
    static Look look(const Fields& fields, Appearance appearance);

    KPITile(Fields fields, QWidget* parent = nullptr);

    const Fields& fields() const
    {
        return m_fields;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fields m_fields;
};
