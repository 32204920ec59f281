#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QDialog>
#include <QList>

#include <utility>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// The frame the vault's backup and restore sheets share: the night background, a column of 14-point gaps
// inside 20 points of margin, at least 420 wide, a title with its symbol, the amber message line and the busy
// bar shown while the work runs away from the window. Colours are resolved again when the appearance changes.
class FeuilleCoffreCadre : public QDialog
{
    Q_OBJECT

public:
    QLabel* erreurLabel() const
    {
        return m_erreur;
    }
    /// Whether the sheet's work is running (fields and buttons are then disabled).
    bool occupe() const
    {
        return m_occupe;
    }

    /// Closing is refused while the work runs; it ends by itself.
    void reject() override;

protected:
    FeuilleCoffreCadre(const QString& titre, const QString& symbole, QWidget* parent);

    /// A label of `text` in the caption or callout style and a theme colour, shown as plain text.
    QLabel* texte(const QString& text, bool caption, const ThemeColor& colour);
    /// A row: flexible space, then the buttons.
    QHBoxLayout* rangeeBoutons(QList<QWidget*> boutons);
    void setErreur(const QString& erreur);
    void setOccupe(bool occupe);
    /// Enables the fields and buttons from the sheet's state.
    virtual void rafraichir() = 0;

    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QVBoxLayout* m_pile;
    QProgressBar* m_busy;

private:
    void applyColours();

    QLabel* m_symbole;
    QString m_nomSymbole;
    QLabel* m_titre;
    QLabel* m_erreur;
    QList<std::pair<QLabel*, ThemeColor>> m_couleurs;
    bool m_occupe = false;
};
