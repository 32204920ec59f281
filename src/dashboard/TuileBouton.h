#pragma once

#include <QAbstractButton>

// A key-figure tile that clicks: a button that draws nothing of its own, so a tappable tile looks exactly like
// a plain one. The tile lets the presses through to it. No style sheet: one would cut the tile off the
// window's palette, and a dark window would get light tiles.
class TuileBouton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TuileBouton(QWidget* tile, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
