#pragma once

#include "console/boutiques/BoutiquesContent.h"
#include "console/records/Commande.h"
#include "console/records/Produit.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Console;
class ConsoleAbsente;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Site;

namespace store
{
class ModelContext;
template <typename M>
class LiveQuery;
} // namespace store

// The owner's WooCommerce shops as the server reports them through the console: the revenue, the paid
// orders, the latest orders and the catalogue of one shop at a time, each row opening its post's editor
// page in the browser. Stores nothing: every figure is fetched again when needed.
class BoutiquesView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pickerMaximumWidth = 240;
    static constexpr int tileMinimumWidth = 150;
    static constexpr int tileSpacing = 12;

    /// What the page reads and calls outside itself.
    struct Environment
    {
        Console& console;
        store::ModelContext& context;
        /// Opens the settings page (the not-configured notice's button).
        std::function<void()> ouvrirReglages;
    };

    /// Every shop with a picker, or only the shop of `domaine` (a host without its first label).
    BoutiquesView(std::optional<QString> domaine, Environment environment, QWidget* parent = nullptr);
    ~BoutiquesView() override;

    QString titre() const;
    const QString& cle() const
    {
        return m_cle;
    }
    const QList<Commande>& commandes() const
    {
        return m_commandes;
    }
    const QList<Produit>& produits() const
    {
        return m_produits;
    }
    double ca() const
    {
        return m_ca;
    }
    qint64 payees() const
    {
        return m_payees;
    }
    bool chargement() const
    {
        return m_chargement;
    }
    const std::optional<QString>& erreur() const
    {
        return m_erreur;
    }
    QList<Site*> sites() const;

    /// What the page does each time it comes on screen: picks the shop, and loads it when nothing is shown.
    QCoro::Task<> apparaitre();
    /// Loads the orders, then the products, of the shop `cle`.
    QCoro::Task<> charger();
    /// Opens the editor page of that post (order or product) on the shop's host.
    void ouvrirAdmin(qint64 post);
    /// Selects another shop, whose orders and products are loaded; until they come the page shows none.
    void choisir(const QString& cle);

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changerDeBoutique(const QString& cle);
    QWidget* construireContenu();
    void remplirSegments();
    void remplirCommandes();
    void remplirProduits();

    std::optional<QString> m_domaine;
    Environment m_environment;
    store::LiveQuery<Site>* m_sites = nullptr;

    QString m_cle;
    QList<Commande> m_commandes;
    QList<Produit> m_produits;
    double m_ca = 0;
    qint64 m_payees = 0;
    bool m_chargement = false;
    int m_enCours = 0; // loads not yet finished
    std::optional<QString> m_erreur;

    ConsoleAbsente* m_absente = nullptr;
    QScrollArea* m_defilement = nullptr;
    QWidget* m_segments = nullptr;
    QHBoxLayout* m_segmentsLigne = nullptr;
    QButtonGroup* m_groupe = nullptr;
    QList<boutiques::Segment> m_segmentsAffiches;
    QPushButton* m_verifier = nullptr;
    QLabel* m_erreurLigne = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_tuiles = nullptr;
    QWidget* m_carteCommandes = nullptr;
    QVBoxLayout* m_lignesCommandes = nullptr;
    QLabel* m_aucuneCommande = nullptr;
    QVBoxLayout* m_lignesProduits = nullptr;
};
