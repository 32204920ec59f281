#pragma once

#include "hosting/deadlines/Echeances.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

// The small pieces the provider card and the managed-domain rows are drawn with.

/// The deadline badge: its text, caption size and semibold, in its colour on a capsule of that colour at 16 %.
class BadgeEcheance : public QWidget
{
    Q_OBJECT

public:
    explicit BadgeEcheance(QWidget* parent = nullptr);

    void setPastille(const PastilleEcheance& pastille);
    const PastilleEcheance& pastille() const
    {
        return m_pastille;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PastilleEcheance m_pastille{QString(), Theme::amber()};
};

/// A symbol in its tint, centred in a square tile of that tint at 14 %.
class TuileSymbole : public QWidget
{
    Q_OBJECT

public:
    TuileSymbole(int cote, int rayon, int tailleSymbole, QWidget* parent = nullptr);

    void setSymbole(const QString& symbole, const ThemeColor& teinte);
    const QString& symbole() const
    {
        return m_symbole;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_rayon;
    int m_tailleSymbole;
    QString m_symbole;
    ThemeColor m_teinte;
};

/// A plain symbol button that fades to a quarter of its colour while disabled (a move with nowhere to go).
class BoutonSymboleAttenue : public SymbolButton
{
    Q_OBJECT

public:
    using SymbolButton::SymbolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The hairline between a card's header and its editing area, in the panel's stroke colour.
class SeparateurCarte : public QWidget
{
    Q_OBJECT

public:
    explicit SeparateurCarte(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The end-date row: a date-only picker with a calendar pop-up, then the amber "no date" text while there
/// is no end date, or the button that clears it.
class LigneDateFin : public QWidget
{
    Q_OBJECT

public:
    explicit LigneDateFin(QWidget* parent = nullptr);

    /// Shows `affichee` in the picker without signalling; `absente` chooses the text or the clear button.
    void afficher(const QDateTime& affichee, bool absente);

    QDateEdit* selecteur() const
    {
        return m_selecteur;
    }
    QPushButton* boutonEffacer() const
    {
        return m_effacer;
    }

Q_SIGNALS:
    /// The user picked a day.
    void jourChoisi(const QDate& jour);
    void dateEffacee();

private:
    QDateEdit* m_selecteur;
    QLabel* m_absente;
    QPushButton* m_effacer;
};
