#pragma once

#include "dashboard/cards/AudienceCardContent.h"
#include "dashboard/cards/CarteDashboard.h"

/// The audience card: the readable Analytics properties with their 28-day figures and the visitors right now.
class AudienceCard : public CarteListe<AudienceCardContent>
{
    Q_OBJECT

public:
    AudienceCard(const AudienceCardContent& content,
                 Actions actions,
                 CartesRepliees* etat = nullptr,
                 QWidget* parent = nullptr);

private:
    void construire(const QList<AudienceRow>& avant) override;
    QWidget* ligne(const AudienceRow& row) override;
};
