#pragma once

#include <QList>
#include <QWidget>

class DevSite;
class QLabel;

// The progress gauge of some development sites: "done/total", the number in progress, and a bar filled in
// proportion to the sites done. Large on a domain's page, compact on the overview's cards.
class JaugeAvancement : public QWidget
{
    Q_OBJECT

public:
    JaugeAvancement(const QList<DevSite*>& sites, bool large, QWidget* parent = nullptr);

    /// Counts `sites` afresh (the page redrawn in place).
    void setSites(const QList<DevSite*>& sites);

    QLabel* compte() const
    {
        return m_compte;
    }
    /// The in-progress text; hidden when no site is in progress.
    QLabel* enCours() const
    {
        return m_enCours;
    }
    /// The bar; its fill is its laid-out width × the share done.
    QWidget* barre() const
    {
        return m_barre;
    }
    qreal fraction() const
    {
        return m_fraction;
    }

private:
    QLabel* m_compte;
    QLabel* m_enCours;
    QWidget* m_barre;
    qreal m_fraction = 0;
};
