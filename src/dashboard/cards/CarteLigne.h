#pragma once

#include "platform/ui/theme/ThemeColor.h"
#include "platform/ui/typography/TextStyle.h"

#include <QMargins>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

// The small pieces the dashboard's list cards draw their rows with.

/// A row that is a link: a flat button without any button look, whose children sit in one row, vertically
/// centred, and let every click through to it, so that its whole rectangle is the click target.
class CarteLien : public QPushButton
{
    Q_OBJECT

public:
    explicit CarteLien(int spacing, QWidget* parent = nullptr);

    /// Adds `widget` at the end of the row.
    void ajouter(QWidget* widget, int stretch = 0);
    /// Adds a flexible space at the end of the row.
    void etirer();
    QHBoxLayout* rangee() const
    {
        return m_rangee;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    /// Draws nothing: its children are the row. (No style sheet either: one would override the colours
    /// the row's labels take from their palettes.)
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_rangee;
};

/// A label of plain text (record texts are never read as markup) in `style` and `colour`.
QLabel* carteTexte(const QString& text,
                   TextStyle style,
                   const ThemeColor& colour,
                   std::optional<QFont::Weight> weight = std::nullopt);

/// A label showing the symbol `name` at the size of `style`, in `colour`.
QLabel* carteSymbole(const QString& name, TextStyle style, const ThemeColor& colour);

/// The trailing chevron of a row that opens a page.
QLabel* carteChevron();

/// One line of text shortened in the middle when the row is too narrow for it.
class CarteTexteCoupe : public QWidget
{
    Q_OBJECT

public:
    CarteTexteCoupe(QString text, TextStyle style, ThemeColor colour, QWidget* parent = nullptr);

    const QString& text() const
    {
        return m_text;
    }
    /// What is drawn at the current width.
    QString shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    ThemeColor m_colour;
};

/// A capsule holding an optional symbol and a short text in `colour`, filled with `fond` at `opacite`.
class CartePastille : public QWidget
{
    Q_OBJECT

public:
    struct Forme
    {
        QString symbole; // empty: text only
        QString texte;
        ThemeColor couleur;
        ThemeColor fond;
        qreal opacite = 1;
        QMargins marges;
        QFont police;
        int espace = 3; // between the symbol and the text
    };

    explicit CartePastille(Forme forme, QWidget* parent = nullptr);

    const Forme& forme() const
    {
        return m_forme;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolBox() const;

    Forme m_forme;
};

/// The progress gauge of a development domain: a full-width capsule in the divider colour, and over it,
/// from the leading edge, a capsule of `largeur` points in `couleur`.
class CarteJauge : public QWidget
{
    Q_OBJECT

public:
    CarteJauge(double largeur, ThemeColor couleur, QWidget* parent = nullptr);

    double largeur() const
    {
        return m_largeur;
    }
    const ThemeColor& couleur() const
    {
        return m_couleur;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_largeur;
    ThemeColor m_couleur;
};

/// A one-pixel divider in the panel's stroke colour.
class CarteSeparateur : public QWidget
{
    Q_OBJECT

public:
    explicit CarteSeparateur(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Stands, at the foot of a card's column, for the rows the card has not made yet, at their estimated height,
// so that the page scrolls as if they were there; when any of it comes into sight (the page scrolled, the
// card unfolded, the window grew) it asks for as many rows as cover the part in sight and a margin below it.
// A card makes only its first rows, then these on demand: a portfolio of a thousand sites costs the first
// show no more than one of a hundred. It draws nothing.
class LignesAVenir : public QWidget
{
    Q_OBJECT

public:
    /// The rows a card makes before any of its column is in sight.
    static constexpr qsizetype premieres = 10;
    /// Pixels of rows made beyond the part in sight, so that a short scroll finds them made.
    static constexpr int reserve = 300;

    explicit LignesAVenir(QWidget* parent = nullptr);

    /// `restantes` rows still to make, each about `hauteurLigne` high, `espacement` apart. Takes the widget
    /// out of sight when none remain.
    void attendre(qsizetype restantes, int hauteurLigne, int espacement);
    qsizetype restantes() const
    {
        return m_restantes;
    }

    /// The rows a column of `faites` rows made, `total` in all, shows: the first ones at least, and never
    /// fewer than it already has.
    static qsizetype aMontrer(qsizetype faites, qsizetype total);
    /// The mean height of the first rows of `widgets` (at least one pixel); 0 for none.
    static int hauteurMoyenne(const QList<QWidget*>& widgets);

Q_SIGNALS:
    /// Asks the card for `nombre` more rows (never more than remain), at the next turn of the event loop.
    void demande(qsizetype nombre);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void demander();

    qsizetype m_restantes = 0;
    int m_pas = 1; // a row and the space under it
    qsizetype m_demandees = 0;
    bool m_enAttente = false;
};
