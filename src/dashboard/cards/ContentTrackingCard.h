#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/ContentTrackingCardContent.h"

/// The content tracking card: the followed sites with their counters and what changed at the last check.
class ContentTrackingCard : public CarteDashboard
{
    Q_OBJECT

public:
    ContentTrackingCard(const ContentTrackingCardContent& content,
                        Actions actions,
                        CartesRepliees* etat = nullptr,
                        QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const ContentTrackingCardContent& content);
    const ContentTrackingCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<ContentTrackingRow>& avant);
    QWidget* ligne(const ContentTrackingRow& row);

    ContentTrackingCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
