#pragma once

#include "dashboard/CarteRepliable.h"
#include "navigation/SidebarItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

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

    /// Shows one widget per member of `apres`, in its order, then `fin` when not null. A row equal to one of
    /// `avant` keeps the widget it had in `widgets` (a save that touches one site redraws one row, not the
    /// card); the others are made by `faire`; the widgets of rows gone leave. `widgets` follows `apres`.
    template <typename Row, typename Faire>
    void montrerLignes(const QList<Row>& avant,
                       const QList<Row>& apres,
                       QList<QWidget*>& widgets,
                       Faire faire,
                       QWidget* fin = nullptr)
    {
        QList<QWidget*> nouveaux;
        nouveaux.reserve(apres.size());
        QList<bool> repris(avant.size(), false);
        qsizetype curseur = 0; // rows mostly keep their order: look on from the last one taken
        for (const Row& row : apres) {
            QWidget* widget = nullptr;
            for (qsizetype n = 0; n < avant.size() && !widget; ++n) {
                const qsizetype i = (curseur + n) % avant.size();
                if (!repris[i] && avant[i] == row) {
                    repris[i] = true;
                    widget = widgets[i];
                    curseur = i + 1;
                }
            }
            nouveaux.append(widget ? widget : faire(row));
        }
        for (qsizetype i = 0; i < avant.size(); ++i) {
            if (!repris[i]) {
                jeter(widgets[i]);
            }
        }
        widgets = nouveaux;
        ranger(widgets, fin);
    }

    /// Takes `widget` off the card now; it goes at the next turn of the event loop (it may be the row being
    /// clicked).
    static void jeter(QWidget* widget);
    /// A row that opens `cible`, with `spacing` points between its children.
    CarteLien* lienVers(const SidebarItem& cible, int spacing);
    /// A row that opens the page of `site`.
    CarteLien* lienVersSite(Site* site, int spacing);

private:
    /// Puts `widgets`, then `fin`, in the content's column in that order.
    void ranger(const QList<QWidget*>& widgets, QWidget* fin);

    Actions m_actions;
    QWidget* m_accessoire;
    QWidget* m_lignes;
    QVBoxLayout* m_colonne;
    CarteRepliable* m_repliable;
};

/// A list card over a content whose `lignes` are its rows: `ligne` makes the widget of one row, and the card
/// redraws the rows that changed whenever it is given another content.
template <typename Content>
class CarteListe : public CarteDashboard
{
public:
    using Row = typename decltype(Content::lignes)::value_type;

    CarteListe(CarteRepliable::Options options,
               Habillage habillage,
               const Content& content,
               Actions actions,
               CartesRepliees* etat,
               QWidget* parent)
        : CarteDashboard(std::move(options), habillage, std::move(actions), etat, parent)
        , m_content(content)
    { }

    /// Redraws what differs from what is shown.
    void afficher(const Content& content)
    {
        if (content == m_content) {
            return;
        }
        const Content avant = std::exchange(m_content, content);
        construire(avant.lignes);
    }
    const Content& content() const
    {
        return m_content;
    }

protected:
    /// Shows the rows of m_content, those of `avant` being on the card; the card's constructor calls it with
    /// none.
    virtual void construire(const QList<Row>& avant)
    {
        montrerLignes(
            avant,
            m_content.lignes,
            m_widgets,
            [this](const Row& row) { return ligne(row); },
            m_fin);
    }
    virtual QWidget* ligne(const Row& row) = 0;

    Content m_content;
    QWidget* m_fin = nullptr; // shown under the rows when not null

private:
    QList<QWidget*> m_widgets; // one per row of m_content
};
