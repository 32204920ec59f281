#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QAbstractButton>

// A symbol in its colour, centred in a fixed square, optionally on a rounded wash of the same colour: the
// state and device buttons of a development site's card, its provider icon and the domain page's host badge.
// Colours are resolved when painting, so a change of appearance or of state only needs a repaint.
class PastilleSymbole : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        int largeur = 24;     // the square's width
        int hauteur = 24;     // and height
        int taille = 13;      // the symbol's pixel size
        qreal rayon = 6;      // the wash's corner radius
        qreal opacite = 0.14; // the wash's opacity; 0: no wash
    };

    PastilleSymbole(QString symbole, ThemeColor couleur, Look look, QWidget* parent = nullptr);

    const QString& symbole() const
    {
        return m_symbole;
    }
    const ThemeColor& couleur() const
    {
        return m_couleur;
    }
    /// Another symbol or colour; repaints only on a real change.
    void setSymbole(const QString& symbole, const ThemeColor& couleur);
    /// Sets the tooltip and the accessible name together; the text is shown as plain text.
    void setAide(const QString& aide);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbole;
    ThemeColor m_couleur;
    Look m_look;
};
