#pragma once

#include "platform/ui/controls/CardBackground.h"

#include <QDateTime>
#include <QList>

#include <functional>

class BadgeEcheance;
class ChampExtensible;
class DomaineGere;
class Fournisseur;
class LigneDateFin;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SymbolButton;

// The row of one managed domain on the provider page: name, markers, deadline badge, the moves and the fold
// button; unfolded, the end date, the auto-renewal flag, the host (with two hosts or more), the notes and the
// delete button. Each control writes the domain at once; saving, re-planning, moving and deleting are the
// page's callbacks. It never fetches, inserts or deletes a record itself.
class LigneDomaineGere : public CardBackground
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> monter;    // empty on the first row
        std::function<void()> descendre; // empty on the last row
        std::function<void()> enregistrer;
        std::function<void()> replanifier;
        std::function<void()> supprimer;
        std::function<QDateTime()> now; // the wall time; the system's when empty
    };

    LigneDomaineGere(DomaineGere& domaine, QWidget* parent = nullptr);

    DomaineGere& domaine() const
    {
        return m_domaine;
    }
    bool deplie() const
    {
        return m_deplie;
    }
    void basculer();

    /// Takes the page's callbacks and hosts, and draws the domain's fields again; the field being typed in
    /// keeps its text.
    void afficher(const QList<Fournisseur*>& hebergeurs, Actions actions);

private:
    void redessiner();
    QDateTime maintenant() const;

    DomaineGere& m_domaine;
    QList<Fournisseur*> m_hebergeurs;
    Actions m_actions;
    bool m_deplie = false;
    QLabel* m_nom;
    QLabel* m_marqueNotes;
    QLabel* m_marqueAuto;
    BadgeEcheance* m_badge;
    SymbolButton* m_monter;
    SymbolButton* m_descendre;
    SymbolButton* m_pliage;
    QWidget* m_separateur;
    QWidget* m_edition;
    LigneDateFin* m_date;
    QCheckBox* m_auto;
    QWidget* m_rangeeHebergeur;
    QComboBox* m_hebergeur;
    ChampExtensible* m_notes;
    QPushButton* m_supprimer;
};
