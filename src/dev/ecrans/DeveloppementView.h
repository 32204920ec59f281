#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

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
// progress, grouped by host; with a domain, that domain's page. Redrawn on any change of the records it reads
// and of the interface language.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void vueDEnsemble(QVBoxLayout& colonne);
    void pageDomaine(QVBoxLayout& colonne);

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
};
