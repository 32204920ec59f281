#pragma once

#include "dashboard/CarteTableau.h"
#include "dashboard/cards/EcheancesContent.h"

#include <functional>

class CartesRepliees;
class QVBoxLayout;

// The dashboard's deadlines card: the six nearest renewals and certificate expiries, each row leading to the
// page where it is handled. Hidden while there is no deadline.
class CarteEcheances : public CarteTableau
{
    Q_OBJECT

public:
    explicit CarteEcheances(Language language,
                            std::function<void(const SidebarItem&)> pousser,
                            CartesRepliees* etat = nullptr,
                            QWidget* parent = nullptr);

    /// Shows `content`, or hides the card when it has no row.
    void afficher(const EcheancesContent& content);

    const EcheancesContent& content() const
    {
        return m_content;
    }

private:
    QWidget* ligne(const EcheancesLigne& ligne);

    std::function<void(const SidebarItem&)> m_pousser;
    QWidget* m_contenu;
    QVBoxLayout* m_lignes;
    EcheancesContent m_content;
};
