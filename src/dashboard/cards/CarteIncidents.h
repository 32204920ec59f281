#pragma once

#include "dashboard/cards/IncidentsContent.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/controls/CardBackground.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class AppSettings;
class CarteRepliable;
class CartesRepliees;
class LignesAVenir;
class QVBoxLayout;
class Site;
class VaultSession;

namespace store
{
class ModelContext;
}

// The dashboard's incidents card: the overdue-backup banner with the button that backs up on the spot, the
// sites whose content check fails, then the sites in alert or the all-clear line. Keeps the outcome of its
// last launch for as long as it lives. Its first rows are made at once, the others as they come into sight.
class CarteIncidents : public CardBackground
{
    Q_OBJECT

public:
    /// The owner's gate and the two backups a launch runs; each empty one is the app's own.
    struct Services
    {
        VaultSession* session = nullptr; // must outlive every launch
        std::function<QCoro::Task<QString>(store::ModelContext&)> sauvegardeComplete;
        std::function<QCoro::Task<QString>(QString destination, QString clePublique, QString dossierXcode)>
            sauvegardeXcode;
    };

    /// What the card reads and calls. The context and the settings must outlive every launch: a launch goes
    /// on after the card is gone.
    struct Environment
    {
        store::ModelContext& context;
        AppSettings& settings;
        std::function<void(Site&)> pousserSite;
        std::function<void(const SidebarItem&)> pousser;
        Services services{};
        CartesRepliees* etat = nullptr; // the fold state; null: the shared one
    };

    explicit CarteIncidents(Environment environment, QWidget* parent = nullptr);

    /// Redraws from the settings as they stand and the dashboard's two lists.
    void afficher(const QList<Site*>& alerts, const QList<Site*>& contenuEnPanne);

    /// Authenticates the owner, then runs the overdue backups (the full one by default) in a task of its own
    /// that goes on when the card is gone; the outcome becomes the status line. Does nothing while a launch
    /// of this card runs.
    void lancerSauvegardeCoffre();

    const IncidentsContent& content() const
    {
        return m_content;
    }
    const QString& backupStatut() const
    {
        return m_backupStatut;
    }
    bool backupEnCours() const
    {
        return m_backupEnCours;
    }

private:
    void terminer(const QString& statut);
    void recalculer();
    void dessiner(const IncidentsContent& ancien, bool ancienDessine);
    /// Makes `nombre` more rows: some of those not made yet came into sight.
    void etendre(qsizetype nombre);
    /// Shows the first `nombre` rows of the content, the first `faites` rows of `ancien` being on the card.
    void dessinerJusqua(const IncidentsContent& ancien, qsizetype faites, qsizetype nombre);
    QWidget* rangeeToutVaBien(const QString& texte);
    QWidget* banniere(const IncidentsBanniere& banniere);
    QWidget* ligneContenu(const IncidentsPanne& panne);
    QWidget* ligneAlerte(const IncidentsAlerte& alerte);
    /// A row that opens `site`: `tete`, the name over one line of detail, `badge` (may be null), the chevron.
    QWidget* ligneSite(const QString& nomObjet,
                       QWidget* tete,
                       const QString& nom,
                       const QString& detail,
                       const ThemeColor& teinteDetail,
                       QWidget* badge,
                       Site* site);
    void ouvrir(Site* site);

    static QCoro::Task<>
    lancement(QPointer<CarteIncidents> carte, Services services, store::ModelContext& context, AppSettings& settings);

    Environment m_environment;
    CarteRepliable* m_carte;
    QWidget* m_contenu;
    QVBoxLayout* m_lignes;
    LignesAVenir* m_aVenir;
    qsizetype m_faites = 0; // the rows of m_content made, the first ones
    QList<Site*> m_alerts;
    QList<Site*> m_contenuEnPanne;
    QString m_backupStatut;
    bool m_backupEnCours = false;
    IncidentsContent m_content;
    bool m_dessine = false;
};
