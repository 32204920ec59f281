#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BlocNotes;
class FeuilleAjoutSiteDomaine;
class JaugeAvancement;
class LigneSite;
class PastilleSymbole;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TitreDePage;
class DevDomaine;
class DevSite;
class DomaineGere;
class Fournisseur;
class Site;

namespace store
{
class ModelContext;
class LiveQueryBase;
template <typename M>
class LiveQuery;
} // namespace store

// The Development page: without a domain, the overview of every development domain as a card with its
// progress, grouped by host; with a domain, that domain's page (gauge and add button, host picker, notes, one
// editable card per site). Redrawn on any change of the records it reads and of the interface language; the
// domain page is redrawn in place, so what is being edited stays as it is.
class DeveloppementView : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        store::ModelContext& context;
        /// Opens the page of the domain of that name one level deeper.
        std::function<void(const QString& domaine)> ouvrirDomaine;
    };

    DeveloppementView(std::optional<QString> domaine, Services services, QWidget* parent = nullptr);
    ~DeveloppementView() override;

    TitreDePage* titre() const
    {
        return m_titre;
    }
    /// The domain page's site rows, in the order shown.
    const QList<LigneSite*>& lignes() const
    {
        return m_lignes;
    }
    /// The domain page's host picker menu; filled each time it opens.
    QMenu* menuHote() const
    {
        return m_menuHote;
    }
    /// The domain page's add-site sheet while it is open.
    FeuilleAjoutSiteDomaine* feuilleAjout() const;
    /// Opens the domain page's add-site sheet, with the texts typed before.
    void ouvrirAjout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void viderContenu();
    void refresh();
    void vueDEnsemble(QVBoxLayout& colonne);
    void construireDomaine(QVBoxLayout& colonne);
    void vueDomaine();
    void remplirMenuHote();
    void ajouterSite(const QString& nom, const QString& url);

    std::optional<QString> m_domaine;
    Services m_services;
    store::LiveQuery<DevSite>* m_tousLesSites;
    store::LiveQuery<DevDomaine>* m_domaines;
    store::LiveQuery<Site>* m_supervises;
    store::LiveQuery<Fournisseur>* m_fournisseurs;
    store::LiveQuery<DomaineGere>* m_domainesGeres;
    TitreDePage* m_titre = nullptr;
    QWidget* m_colonne;
    QVBoxLayout* m_contenu;

    // The domain page, built once and then redrawn in place: what is being edited stays.
    JaugeAvancement* m_jauge = nullptr;
    QPushButton* m_boutonAjout = nullptr;
    QWidget* m_ligneHote = nullptr;
    PastilleSymbole* m_badgeHote = nullptr;
    QLabel* m_hebergeurLabel = nullptr;
    QPushButton* m_choixHote = nullptr;
    QMenu* m_menuHote = nullptr;
    BlocNotes* m_notesDomaine = nullptr;
    QVBoxLayout* m_listeSites = nullptr;
    QList<LigneSite*> m_lignes;
    QString m_nouveauNom;
    QString m_nouvelleURL;
    QPointer<FeuilleAjoutSiteDomaine> m_feuille;
};
