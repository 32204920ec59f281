#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/GroupsCardContent.h"

/// The site groups card: each group with its online count, its number of sites and its main domain.
class GroupsCard : public CarteDashboard
{
    Q_OBJECT

public:
    GroupsCard(const GroupsCardContent& content,
               Actions actions,
               CartesRepliees* etat = nullptr,
               QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const GroupsCardContent& content);
    const GroupsCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<GroupsCardRow>& avant);
    QWidget* ligne(const GroupsCardRow& row);

    GroupsCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
