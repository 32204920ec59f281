#pragma once

#include "wordpress/boutique/BoutiqueContent.h"

#include <QDialog>

class QScrollArea;
class QWidget;
class Site;

// The sheet of one WooCommerce shop: the month's key figures, the orders by status, the five best sellers and
// the fifteen latest orders, with a refresh button. It loads when it opens and on refresh, one report after
// the other; a failure stops the load and shows its message above whatever was already shown, never clearing
// it.
class BoutiqueDetailView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int largeurMinimale = 560;
    static constexpr int hauteurMinimale = 640;

    explicit BoutiqueDetailView(Site& site, QWidget* parent = nullptr);

    const BoutiqueEtat& etat() const
    {
        return m_etat;
    }
    bool loading() const
    {
        return m_loading;
    }
    BoutiqueDetailContent content() const;

    /// Loads the four reports again (the refresh button); nothing while a load runs.
    void actualiser();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void charger();
    void render();

    Site& m_site;
    BoutiqueEtat m_etat;
    bool m_loading = false;
    bool m_started = false;
    QWidget* m_toolbarEnd = nullptr; // the refresh button or the progress indicator
    QScrollArea* m_scroll = nullptr;
};
