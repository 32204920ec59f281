#pragma once

#include "app/navigation/SidebarItem.h"
#include "dashboard/CarteRepliable.h"

#include <QWidget>

#include <functional>

class CarteLien;
class CartesRepliees;
class QVBoxLayout;
class Site;

/// A list card of the dashboard: a collapsible frame (`CarteRepliable`) in the dashboard's card look or the
/// shared one, whose content is a column of rows rebuilt whenever what the card shows changes.
class CarteDashboard : public QWidget
{
    Q_OBJECT

public:
    enum class Habillage {
        tableau,  // the dashboard's rounder card (CarteTableau)
        standard, // the shared card look (CardBackground)
    };

    /// Where the rows lead: a value's page, or a site's, one level deeper. Either may be empty.
    struct Actions
    {
        std::function<void(const SidebarItem&)> pousser;
        std::function<void(Site&)> pousserSite;
    };

    CarteDashboard(CarteRepliable::Options options,
                   Habillage habillage,
                   Actions actions,
                   CartesRepliees* etat = nullptr,
                   QWidget* parent = nullptr);

    CarteRepliable* repliable() const
    {
        return m_repliable;
    }
    /// The column the rows are in.
    QWidget* lignesWidget() const
    {
        return m_lignes;
    }

protected:
    /// Shows the small progress bar of the header while `enCours`.
    void setEnCours(bool enCours);
    /// Removes every row; they go at the next turn of the event loop (one may be the row being clicked).
    void vider();
    void ajouterLigne(QWidget* ligne);
    /// A row that opens `cible`, with `spacing` points between its children.
    CarteLien* lienVers(const SidebarItem& cible, int spacing);
    /// A row that opens the page of `site`.
    CarteLien* lienVersSite(Site* site, int spacing);

private:
    Actions m_actions;
    QWidget* m_accessoire;
    QWidget* m_lignes;
    QVBoxLayout* m_colonne;
    CarteRepliable* m_repliable;
};
