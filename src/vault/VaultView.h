#pragma once

#include "model/Credential.h"
#include "platform/store/LiveQuery.h"
#include "vault/MesureSociale.h"
#include "vault/Vault.h"
#include "vault/VaultContent.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class QStackedWidget;
class VaultSession;
class Verrou;

namespace store
{
class ModelContext;
}

// The vault page: its header by filter over the night backdrop, and nothing of the vault while the session
// is closed: the lock screen stands in for the list and the page follows the session both ways, also when it
// is opened or closed elsewhere. Each time it is shown it runs the vault's one-shot migrations; each time its
// list is shown, the one-shot import of WordPress passwords.
class VaultView : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads and calls outside itself; the work it starts defaults to the vault's own.
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        std::function<void(store::ModelContext&)> classerClesGoogle = &Vault::classerClesGoogle;
        std::function<void(store::ModelContext&)> separerBasesEtComptes = &Vault::separerBasesEtComptes;
        std::function<void(store::ModelContext&)> importInitial = &Vault::importInitial;
    };

    VaultView(VaultFiltres filtres, Environment environment, QWidget* parent = nullptr);

    const VaultFiltres& filtresDeLaPage() const
    {
        return m_filtres;
    }
    QString titre() const;
    QString titreIcone() const;
    ThemeColor titreCouleur() const;

    /// The list's search text.
    const QString& search() const
    {
        return m_search;
    }
    void setSearch(const QString& search);
    /// Every entry the search finds, by label.
    QList<Credential*> filtres() const;
    /// filtres() narrowed by the page's filters.
    QList<Credential*> visibles() const;
    std::optional<QString> marqueDe(const Credential& entry) const;

    const QList<Credential*>& credentials() const
    {
        return m_credentials.results();
    }
    /// Every follower measure, newest first.
    const QList<MesureSociale*>& mesures() const
    {
        return m_mesures.results();
    }

    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the list (not the lock screen) is shown.
    bool listeVisible() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool unlocked);
    /// The one-shot migrations, each time the page is shown.
    QCoro::Task<> migrer();
    /// The one-shot import, each time the list is shown while the vault is open.
    QCoro::Task<> importer();

    VaultFiltres m_filtres;
    Environment m_environment;
    QString m_search;
    store::LiveQuery<Credential> m_credentials;
    store::LiveQuery<MesureSociale> m_mesures;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_liste;
};
