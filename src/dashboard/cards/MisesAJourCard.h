#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/MisesAJourCardContent.h"

/// The updates card: the first pending software updates, each with a link to the page where it is made.
class MisesAJourCard : public CarteDashboard
{
    Q_OBJECT

public:
    MisesAJourCard(const MisesAJourCardContent& content,
                   Actions actions,
                   CartesRepliees* etat = nullptr,
                   QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const MisesAJourCardContent& content);
    const MisesAJourCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<MiseAJourRow>& avant);
    QWidget* ligne(const MiseAJourRow& row);

    MisesAJourCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
