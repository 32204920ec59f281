#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/MisesAJourCardContent.h"

/// The updates card: the first pending software updates, each with a link to the page where it is made.
class MisesAJourCard : public CarteListe<MisesAJourCardContent>
{
    Q_OBJECT

public:
    MisesAJourCard(const MisesAJourCardContent& content,
                   Actions actions,
                   CartesRepliees* etat = nullptr,
                   QWidget* parent = nullptr);

private:
    QWidget* ligne(const MiseAJourRow& row) override;
};
