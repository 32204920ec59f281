#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class Console;
class QToolButton;

/// The text of the segment that the pair (`cle`, `boiteID`) selects: the key, "#", the number in decimal.
QString choixBoiteSelection(const QString& cle, qint64 boiteID);

/// The pair a picked segment's tag writes: the first "#"-separated piece (empty pieces dropped) as the key,
/// "" when there is none; the last piece as a decimal number, 0 when there is none or it is not a whole
/// number. "a#b#3" gives ("a", 3), "x#y" gives ("x", 0).
std::pair<QString, qint64> choixBoitePaire(const QString& tag);

// The segmented picker of the helpdesk mailboxes, one segment per mailbox of the console's list (its
// domain shown, its id as tag), following the list as it changes. It owns no selection: it reads and writes
// the caller's key and mailbox number, the key first, and highlights the segment whose tag they make, or
// none when no segment has it.
class ChoixBoite : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 320;

    /// The caller's pair, read each time the picker draws and written when the user picks a segment.
    struct Liaisons
    {
        std::function<QString()> cle;
        std::function<void(const QString&)> setCle;
        std::function<qint64()> boiteID;
        std::function<void(qint64)> setBoiteID;
    };

    ChoixBoite(Console& console, Liaisons liaisons, QWidget* parent = nullptr);

    /// The segments, in the list's order.
    const QList<QToolButton*>& segments() const
    {
        return m_segments;
    }
    /// The tag of each segment.
    QStringList tags() const;
    /// The highlighted segment's index, -1 when none is.
    int selectionne() const;

    /// What picking the segment of `tag` does.
    void choisir(const QString& tag);

public Q_SLOTS:
    /// Draws the segments and the highlight again (the console's list or the caller's pair changed).
    void rafraichir();

private:
    Console& m_console;
    Liaisons m_liaisons;
    QWidget* m_cadre;
    QList<QToolButton*> m_segments;
};
