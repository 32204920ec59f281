#pragma once

#include "dashboard/cards/AudienceCardContent.h"
#include "dashboard/cards/CarteDashboard.h"

/// The audience card: the readable Analytics properties with their 28-day figures and the visitors right now.
class AudienceCard : public CarteDashboard
{
    Q_OBJECT

public:
    AudienceCard(const AudienceCardContent& content,
                 Actions actions,
                 CartesRepliees* etat = nullptr,
                 QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const AudienceCardContent& content);
    const AudienceCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<AudienceRow>& avant);
    QWidget* ligne(const AudienceRow& row);

    AudienceCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
