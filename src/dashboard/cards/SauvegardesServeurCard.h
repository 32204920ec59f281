#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/SauvegardesServeurCardContent.h"

/// The server backups card: the cPanel accounts with the date of their last server backup.
class SauvegardesServeurCard : public CarteListe<SauvegardesServeurCardContent>
{
    Q_OBJECT

public:
    SauvegardesServeurCard(const SauvegardesServeurCardContent& content,
                           Actions actions,
                           CartesRepliees* etat = nullptr,
                           QWidget* parent = nullptr);

private:
    QWidget* ligne(const SauvegardeServeurRow& row) override;
};
