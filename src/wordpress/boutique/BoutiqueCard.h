#pragma once

#include "wordpress/boutique/BoutiqueContent.h"
#include "wordpress/boutique/BoutiqueDetailView.h"

#include <QPointer>
#include <QWidget>

class CardBackground;
class QPushButton;
class Site;

// The current month of a site's WooCommerce shop on its page: net revenue, orders, orders to handle, average
// basket and the three latest orders, and the button that opens the shop's detail sheet. Each time it is shown
// it loads the month report, the counts by status and the latest orders, one after the other, filling in as
// each arrives; a load is dropped when the card is hidden or goes.
class BoutiqueCard : public QWidget
{
    Q_OBJECT

public:
    explicit BoutiqueCard(Site& site, QWidget* parent = nullptr);

    const BoutiqueEtat& etat() const
    {
        return m_etat;
    }
    BoutiqueCardContent content() const;
    /// The detail sheet while it is open.
    BoutiqueDetailView* detailSheet() const
    {
        return m_detail;
    }
    /// Opens the detail sheet (the header's button).
    void ouvrirDetail();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void charger();
    void render();

    Site& m_site;
    BoutiqueEtat m_etat;
    quint64 m_generation = 0; // a load carries on only while this is the one it started with
    CardBackground* m_card = nullptr;
    QPointer<BoutiqueDetailView> m_detail;
};
