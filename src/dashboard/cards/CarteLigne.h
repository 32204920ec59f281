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
