#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/GroupsCardContent.h"

/// The site groups card: each group with its online count, its number of sites and its main domain.
class GroupsCard : public CarteListe<GroupsCardContent>
{
    Q_OBJECT

public:
    GroupsCard(const GroupsCardContent& content,
               Actions actions,
               CartesRepliees* etat = nullptr,
               QWidget* parent = nullptr);

private:
    QWidget* ligne(const GroupsCardRow& row) override;
};
