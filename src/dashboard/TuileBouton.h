#pragma once

#include <QPushButton>

// A key-figure tile that clicks: a button without any button look, so a tappable tile looks exactly like a
// plain one. The tile lets the presses through to it.
class TuileBouton : public QPushButton
{
    Q_OBJECT

public:
    explicit TuileBouton(QWidget* tile, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
