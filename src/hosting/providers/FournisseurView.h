#pragma once

#include "hosting/providers/FournisseurContent.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class BoutonBarre;
class CarteFournisseur;
class CarteSauvegardeCpanel;
class Feuille;
class LigneDomaineGere;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TitreDePage;
class VaultSession;

namespace store
{
class ModelContext;
}

// The page of one provider account: its account card, the cPanel backup card of a cPanel provider, and for a
// web host the managed domains it hosts, in their order, with the add-domain sheet and the take-over of the
// sites' domains; and the deletion of the provider. Redrawn whenever the store changes; the rows and cards
// stay the same widgets while their record stays, so a field being typed in and a fold keep their state.
class FournisseurView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        /// Presents a sheet over the page; empty: the add-domain button does nothing.
        std::function<void(const Feuille&)> presenterFeuille;
        std::function<QDateTime()> now; // the wall time; the system's when empty
    };

    FournisseurView(QString nom, Environment environment, QWidget* parent = nullptr);

    const FournisseurContent& content() const
    {
        return m_content;
    }
    CarteFournisseur* carte() const
    {
        return m_carte;
    }
    CarteSauvegardeCpanel* carteCpanel() const
    {
        return m_carteCpanel;
    }
    /// The domain rows, in display order.
    QList<LigneDomaineGere*> lignes() const;

    /// Asks to confirm, then deletes the provider.
    void confirmerSuppression();
    void ajouterDomaine();

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDateTime maintenant() const;
    void sauver();
    void replanifier();

    QString m_nom;
    Environment m_environment;
    FournisseurContent m_content;
    void poserEntete();

    TitreDePage* m_titre = nullptr;
    QWidget* m_defilement;
    QString m_cleEntete; // the header's symbol, tint and info text as drawn
    QVBoxLayout* m_colonne;
    BoutonBarre* m_ajout;
    BoutonBarre* m_suppression;
    CarteFournisseur* m_carte = nullptr;
    CarteSauvegardeCpanel* m_carteCpanel = nullptr;
    QWidget* m_etatVide;
    QPushButton* m_reprise;
    QWidget* m_domaines;
    QVBoxLayout* m_listeDomaines;
    QMap<qint64, LigneDomaineGere*> m_lignes; // by the domain's persistent id
};
