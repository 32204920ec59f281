#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/ChantiersCardContent.h"

/// The development sites card: each development domain with its progress gauge.
class ChantiersCard : public CarteListe<ChantiersCardContent>
{
    Q_OBJECT

public:
    ChantiersCard(const ChantiersCardContent& content,
                  Actions actions,
                  CartesRepliees* etat = nullptr,
                  QWidget* parent = nullptr);

private:
    QWidget* ligne(const ChantierRow& row) override;
};
