#pragma once

#include <QAbstractButton>

// The row button of the incidents, deadlines and console cards (their texts, symbols and capsules are the
// list cards' pieces of dashboard/cards/CarteLigne.h).
namespace elementscarte
{
/// A whole row that clicks like a plain button: it draws nothing, its children let the presses through.
class LigneBouton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LigneBouton(QWidget* parent = nullptr);

    /// Lets the presses on every child (present now) reach the row.
    void laisserPasser();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
} // namespace elementscarte
