#pragma once

#include "sites/domains/SiteAccessDomainContent.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class Credential;
class Feuille;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class Site;
class VaultSession;
class Verrou;

namespace store
{
class ModelContext;
}

// The site-access entries of one apex domain, one card per site, behind the vault lock: nothing shows until
// the session is open, and the page follows it closing and opening again. Copies user names at once and
// passwords after the session's check; never shows a password.
class SiteAccessDomainView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        /// Copies a text and clears the pasteboard again later (copierPresse).
        std::function<void(const QString&)> copier;
        /// Presents a sheet of the sheet registry (the credential editor).
        std::function<void(const Feuille&)> presenterFeuille;
    };

    SiteAccessDomainView(QString domain, Environment environment, QWidget* parent = nullptr);

    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the list (not the lock screen) is shown.
    bool listeVisible() const;
    /// The last copy confirmation's word ("Identifiant", "Mot de passe"); empty before any copy.
    const QString& copie() const
    {
        return m_copie;
    }

    void copierIdentifiant(Credential& entry);
    QCoro::Task<> copierMotDePasse(Credential* entry);
    /// Opens the editor on `entry`, or on a new site-access entry when null.
    void editer(Credential* entry);

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* carteSite(Site& site, const QList<Credential*>& accesses, Language language);
    QWidget* ligne(const LigneAccesContent& content, Language language);
    void setCopie(const QString& copie);
    void follow(bool unlocked);

    QString m_domain;
    Environment m_environment;
    QString m_copie;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_liste;
    QLabel* m_confirmation;
    QVBoxLayout* m_cards;
};
