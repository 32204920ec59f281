#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/SauvegardesServeurCardContent.h"

/// The server backups card: the cPanel accounts with the date of their last server backup.
class SauvegardesServeurCard : public CarteDashboard
{
    Q_OBJECT

public:
    SauvegardesServeurCard(const SauvegardesServeurCardContent& content,
                           Actions actions,
                           CartesRepliees* etat = nullptr,
                           QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const SauvegardesServeurCardContent& content);
    const SauvegardesServeurCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<SauvegardeServeurRow>& avant);
    QWidget* ligne(const SauvegardeServeurRow& row);

    SauvegardesServeurCardContent m_content;
    QList<QWidget*> m_widgets; // one per row of m_content
};
