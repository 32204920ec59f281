#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/ChantiersCardContent.h"

/// The development sites card: each development domain with its progress gauge.
class ChantiersCard : public CarteDashboard
{
    Q_OBJECT

public:
    ChantiersCard(const ChantiersCardContent& content,
                  Actions actions,
                  CartesRepliees* etat = nullptr,
                  QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const ChantiersCardContent& content);
    const ChantiersCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<ChantierRow>& avant);
    QWidget* ligne(const ChantierRow& row);

    ChantiersCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
