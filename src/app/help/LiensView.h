#pragma once

#include "navigation/FamilleLiens.h"

#include <QList>
#include <QWidget>

class QPushButton;
class TitreDePage;

// The useful-links page of one family: a card of outside consoles, each opened in the default browser when
// its row is clicked. Texts follow the interface language read when the page is built.
class LiensView : public QWidget
{
    Q_OBJECT

public:
    explicit LiensView(FamilleLiens famille, QWidget* parent = nullptr);

    FamilleLiens famille() const
    {
        return m_famille;
    }
    /// The rows, in display order.
    const QList<QPushButton*>& entrees() const
    {
        return m_entrees;
    }
    /// The page header, with the family's explanation in its info bubble.
    TitreDePage* titre() const
    {
        return m_titre;
    }
    /// The dividers between rows.
    const QList<QWidget*>& separateurs() const
    {
        return m_separateurs;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FamilleLiens m_famille;
    TitreDePage* m_titre = nullptr;
    QList<QPushButton*> m_entrees;
    QList<QWidget*> m_separateurs;
};
