#pragma once

#include "dev/ecrans/LigneSiteContent.h"

#include <QList>
#include <QWidget>

#include <functional>

class BlocNotes;
class CapsuleEtatDev;
class DevSite;
class Fournisseur;
class PastilleSymbole;
class QComboBox;
class QLabel;
class QPushButton;
class StatusDot;

// The editable card of one development site: folded, one line with its overall state, name, online dot,
// address, provider, the five device states, a notes hint and the state capsule; unfolded, also the provider
// picker, the notes and the date of the last state change with the delete button. It writes its record in
// place and calls the owner's save after each change; it never saves, inserts or deletes by itself.
class LigneSite : public QWidget
{
    Q_OBJECT

public:
    LigneSite(DevSite& site,
              SiteStatus enLigne,
              const QList<Fournisseur*>& fournisseurs,
              std::function<void()> enregistrer,
              std::function<void()> supprimer,
              QWidget* parent = nullptr);
    ~LigneSite() override;

    DevSite& site() const
    {
        return m_site;
    }
    bool deplie() const
    {
        return m_deplie;
    }
    void setDeplie(bool deplie);

    /// Shows the record as it is now, with this online state and these providers, leaving the notes being
    /// typed, the fold and the picker's open list alone.
    void mettreAJour(SiteStatus enLigne, const QList<Fournisseur*>& fournisseurs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void remplirFournisseurs();
    void ouvrirAdresse();

    DevSite& m_site;
    LigneSiteActions m_actions;
    std::function<void()> m_supprimer;
    SiteStatus m_enLigne;
    QList<Fournisseur*> m_fournisseurs;
    QStringList m_nomsProposes; // the picker's provider entries, to rebuild it only when they change
    bool m_deplie = false;

    PastilleSymbole* m_boutonEtat;
    QLabel* m_nom;
    StatusDot* m_point;
    QLabel* m_adresse;
    QString m_lien; // where the address leads as last shown; empty: nowhere
    PastilleSymbole* m_iconeFournisseur;
    QList<PastilleSymbole*> m_appareils;
    QLabel* m_iconeNotes;
    CapsuleEtatDev* m_capsule;
    PastilleSymbole* m_chevron;
    QWidget* m_detail;
    QComboBox* m_choixFournisseur;
    BlocNotes* m_notes;
    QLabel* m_majLe;
    QPushButton* m_supprimerBouton;
};
