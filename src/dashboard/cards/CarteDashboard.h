#pragma once

#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteLigne.h"
#include "navigation/SidebarItem.h"

#include <QList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

class CarteLien;
class CartesRepliees;
class QVBoxLayout;
class Site;

/// A list card of the dashboard: a collapsible frame (`CarteRepliable`) in the dashboard's card look or the
/// shared one, whose content is a column of rows rebuilt whenever what the card shows changes. It makes its
/// first rows at once and the others as they come into sight (see LignesAVenir).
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
    /// What stands for the rows not made yet, under the others while some remain.
    LignesAVenir* lignesAVenir() const
    {
        return m_aVenir;
    }

protected:
    /// Shows the small progress bar of the header while `enCours`.
    void setEnCours(bool enCours);

    /// Shows one widget per member of `apres`, in its order, then what stands for the `restantes` rows not
    /// made yet, then `fin` when not null. A row equal to one of `avant` keeps the widget it had in `widgets`
    /// (a save that touches one site redraws one row, not the card); the others are made by `faire`; the
    /// widgets of rows gone leave. `widgets` follows `apres`.
    template <typename Row, typename Faire>
    void montrerLignes(const QList<Row>& avant,
                       const QList<Row>& apres,
                       QList<QWidget*>& widgets,
                       Faire faire,
                       QWidget* fin = nullptr,
                       qsizetype restantes = 0)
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
        ranger(widgets, fin, restantes);
    }

    /// Makes `nombre` more rows: some of those not made yet came into sight.
    virtual void etendre(qsizetype nombre) = 0;

    /// Takes `widget` off the card now; it goes at the next turn of the event loop (it may be the row being
    /// clicked).
    static void jeter(QWidget* widget);
    /// A row that opens `cible`, with `spacing` points between its children.
    CarteLien* lienVers(const SidebarItem& cible, int spacing);
    /// A row that opens the page of `site`.
    CarteLien* lienVersSite(Site* site, int spacing);

private:
    /// Puts `widgets`, then what stands for the `restantes` rows not made yet, then `fin`, in the content's
    /// column in that order.
    void ranger(const QList<QWidget*>& widgets, QWidget* fin, qsizetype restantes);

    Actions m_actions;
    QWidget* m_accessoire;
    QWidget* m_lignes;
    QVBoxLayout* m_colonne;
    LignesAVenir* m_aVenir;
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
    /// none. As many rows are made as were before, the first ones at least; the others wait for sight.
    virtual void construire(const QList<Row>& avant)
    {
        const QList<Row> montrees = avant.first(std::min(m_widgets.size(), avant.size()));
        montrerJusqua(montrees, LignesAVenir::aMontrer(m_widgets.size(), m_content.lignes.size()));
    }
    virtual QWidget* ligne(const Row& row) = 0;

    void etendre(qsizetype nombre) override
    {
        const QList<Row> montrees = m_content.lignes.first(m_widgets.size());
        montrerJusqua(montrees, std::min(m_content.lignes.size(), m_widgets.size() + nombre));
    }

    Content m_content;
    QWidget* m_fin = nullptr; // shown under the rows when not null

private:
    // Shows the first `nombre` rows of m_content, `montrees` being those on the card now.
    void montrerJusqua(const QList<Row>& montrees, qsizetype nombre)
    {
        montrerLignes(
            montrees,
            m_content.lignes.first(nombre),
            m_widgets,
            [this](const Row& row) { return ligne(row); },
            m_fin,
            m_content.lignes.size() - nombre);
    }

    QList<QWidget*> m_widgets; // one per row of m_content made so far, the first ones
};
