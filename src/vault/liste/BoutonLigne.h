#pragma once

#include <QAbstractButton>
#include <QLayout>

// The main button of a vault list row. It draws no chrome of its own: its children (the entry's picture, the
// chevron, the texts) are what shows, and a click anywhere in its rectangle, gaps included, reaches it.
class BoutonLigne : public QAbstractButton
{
public:
    explicit BoutonLigne(const QString& nom)
    {
        setObjectName(nom);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint() : QSize();
    }

protected:
    void paintEvent(QPaintEvent*) override { }
};
