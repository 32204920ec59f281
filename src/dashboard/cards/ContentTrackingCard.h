#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/ContentTrackingCardContent.h"

/// The content tracking card: the followed sites with their counters and what changed at the last check.
class ContentTrackingCard : public CarteListe<ContentTrackingCardContent>
{
    Q_OBJECT

public:
    ContentTrackingCard(const ContentTrackingCardContent& content,
                        Actions actions,
                        CartesRepliees* etat = nullptr,
                        QWidget* parent = nullptr);

private:
    QWidget* ligne(const ContentTrackingRow& row) override;
};
