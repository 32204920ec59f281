#pragma once

#include "platform/ui/theme/ThemeColor.h"
#include "platform/ui/typography/TextStyle.h"

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QLayout;

// The small pieces the dashboard's cards build their rows from.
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

/// A short text in its colour on a capsule of the same colour, faint.
class Capsule : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QFont police;
        int margeHorizontale = 8;
        int margeVerticale = 3;
        qreal opacite = 0.16;
    };

    Capsule(QString texte, ThemeColor couleur, Style style, QWidget* parent = nullptr);

    const QString& texte() const
    {
        return m_texte;
    }
    const ThemeColor& couleur() const
    {
        return m_couleur;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_texte;
    ThemeColor m_couleur;
    Style m_style;
};

/// A label of plain text (outside text is never read as markup) in `style`, `colour` and `weight`.
QLabel* texte(const QString& text,
              TextStyle style,
              const ThemeColor& colour,
              std::optional<QFont::Weight> weight = std::nullopt);

/// A label showing the symbol `name` in `colour`, sized for `style`.
QLabel* symbole(const QString& name, const ThemeColor& colour, TextStyle style);

/// The trailing chevron of a row that opens a page.
QLabel* chevron();

/// Takes every item out of `layout`; its widgets leave at once and are deleted later, since one of them may
/// be the button whose click is being handled.
void vider(QLayout* layout);
/// As vider, for the `nombre` items from position `debut` of `layout`; the others stay in place.
void retirer(QLayout* layout, int debut, int nombre);
} // namespace elementscarte
