#pragma once

#include "platform/ui/controls/CardBackground.h"

#include <QDateTime>

#include <functional>

class BadgeEcheance;
class ChampExtensible;
class Fournisseur;
class LigneDateFin;
class QCheckBox;
class QLabel;
class SymbolButton;
class TuileSymbole;

// The account card of the provider page: pictogram, name, address and the line under it, markers and the
// deadline badge; unfolded, the end date, the auto-renewal flag and the notes. Each control writes the
// provider at once; the date and the flag then save and re-plan, the notes only save.
class CarteFournisseur : public CardBackground
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> enregistrer;
        std::function<void()> replanifier;
        std::function<QDateTime()> now; // the wall time; the system's when empty
    };

    CarteFournisseur(Fournisseur& fournisseur, bool deplieDepart, Actions actions, QWidget* parent = nullptr);

    Fournisseur& fournisseur() const
    {
        return m_fournisseur;
    }
    bool deplie() const
    {
        return m_deplie;
    }
    void basculer();

    /// Draws the provider's fields again, with `sousTitre` under the address; the field being typed in keeps
    /// its text.
    void afficher(const QString& sousTitre);

private:
    QDateTime maintenant() const;

    Fournisseur& m_fournisseur;
    Actions m_actions;
    bool m_deplie;
    QString m_sousTitre;
    TuileSymbole* m_tuile;
    QLabel* m_nom;
    QLabel* m_lien;
    QLabel* m_sousTitreLabel;
    QLabel* m_marqueNotes;
    QLabel* m_marqueAuto;
    BadgeEcheance* m_badge;
    SymbolButton* m_pliage;
    QWidget* m_separateur;
    QWidget* m_edition;
    LigneDateFin* m_date;
    QCheckBox* m_auto;
    ChampExtensible* m_notes;
};
