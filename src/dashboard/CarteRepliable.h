#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class UserDefaults;

// The fold state of the dashboard's cards: the keys of the folded cards, sorted in code-point order and
// joined by commas. Empty pieces are ignored; pieces naming no card are kept through every toggle.
namespace cartesrepliees
{
/// The user default holding the fold state (no "vrn." prefix: it predates the convention).
inline constexpr const char* cle = "dashboard.cartesRepliees";

/// True when the card `cle` is unfolded under `etat` (exact, case-sensitive match of a piece).
bool ouverte(const QString& etat, const QString& cle);

/// The state after toggling the card `cle`: its key removed when present, else added; sorted, no empty
/// piece, no duplicate.
QString basculer(const QString& etat, const QString& cle);
} // namespace cartesrepliees

/// The one fold state shared by every card, read from and written to the user defaults; tells every card
/// when it changes. Main thread.
class CartesRepliees : public QObject
{
    Q_OBJECT

public:
    explicit CartesRepliees(UserDefaults& defaults, QObject* parent = nullptr);

    /// The app's object, over UserDefaults::standard().
    static CartesRepliees& shared();

    QString etat() const;
    bool ouverte(const QString& cle) const;
    void basculer(const QString& cle);

Q_SIGNALS:
    void changed();

private:
    UserDefaults& m_defaults;
};

/// The chevron of a card's header: pointing right while folded, a quarter turn clockwise (down) while open.
class CarteChevron : public QWidget
{
    Q_OBJECT

public:
    explicit CarteChevron(QWidget* parent = nullptr);

    void setOuverte(bool ouverte);
    bool ouverte() const
    {
        return m_ouverte;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_ouverte = true;
};

/// The frame of a dashboard card: a header button (chevron, optional symbol, title) with accessory widgets at
/// its trailing end, above the content, shown while the card is unfolded. It draws no background of its own.
class CarteRepliable : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString cle;
        QString titre;
        std::optional<QString> symbole;
        ThemeColor teinte = ThemeColor::fixed(QStringLiteral("#888888"));
    };

    /// Takes ownership of `accessoires` and `contenu` (either may be null). `etat` defaults to the shared one.
    CarteRepliable(Options options,
                   QWidget* accessoires,
                   QWidget* contenu,
                   CartesRepliees* etat = nullptr,
                   QWidget* parent = nullptr);

    const QString& cle() const
    {
        return m_options.cle;
    }
    bool ouverte() const;
    void basculer();

    QWidget* contenu() const
    {
        return m_contenu;
    }
    QPushButton* entete() const
    {
        return m_entete;
    }

private:
    void appliquer();

    Options m_options;
    CartesRepliees& m_etat;
    QPushButton* m_entete;
    CarteChevron* m_chevron;
    QWidget* m_contenu;
};
