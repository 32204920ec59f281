#pragma once

#include <QFrame>

class QLabel;

// The popover of an InfoBulle: the heading (when not empty) and the explanation, wrapped to a fixed width
// on the panel colour. It closes on a click outside it.
class InfoBullePopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 340;
    static constexpr int padding = 16;
    static constexpr int spacing = 8;

    /// `anchor` is the button that opened it: a click on it closes the popover and goes no further, so
    /// the button does not open it again at once.
    InfoBullePopover(const QString& texte, const QString& titre, QWidget* anchor);

    QLabel* titreLabel() const
    {
        return m_titre;
    }
    QLabel* texteLabel() const
    {
        return m_texte;
    }

    /// Shows it below the anchor, centred on it, in the anchor's appearance.
    void popUp();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void recolour();

    QWidget* m_anchor;
    QLabel* m_titre = nullptr;
    QLabel* m_texte;
};
