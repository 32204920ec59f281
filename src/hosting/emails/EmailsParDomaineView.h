#pragma once

#include "hosting/emails/EmailsParDomaineContent.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Credential;
class Feuille;
class Fournisseur;
class MailboxStore;
class QLabel;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
class VaultSession;
class Verrou;

namespace store
{
class ModelContext;
template <typename M>
class LiveQuery;
} // namespace store

// The vault's e-mail entries of one domain, or of every domain, grouped by domain behind the vault lock:
// each address with its password masked or revealed, copied, opened in the credential editor, or deleted
// from the app only or also at the domain's cPanel host. Follows the store and the session live.
class EmailsParDomaineView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        /// The mailbox cache, which forgets a removed address.
        MailboxStore& boites;
        /// Copies a password and clears the pasteboard again later (copierPresse).
        std::function<void(const QString&)> copier;
        /// Presents a sheet of the sheet registry (the credential editor).
        std::function<void(const Feuille&)> presenterFeuille;
    };

    EmailsParDomaineView(std::optional<QString> domaine, Environment environment, QWidget* parent = nullptr);
    ~EmailsParDomaineView() override;

    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the list (not the lock face) is shown.
    bool listeVisible() const;
    const EmailsParDomaineContent& content() const
    {
        return m_content;
    }
    /// The rows as shown now, in the page's order.
    QList<LigneEmailContent> lignes() const;
    /// The text of the message alert while it is waiting to be shown or shown.
    const std::optional<QString>& erreurServeur() const
    {
        return m_erreurServeur;
    }

    /// Shows the entry's password, read afresh, or hides it again.
    void basculer(Credential& entree);
    /// Copies the entry's current password; without one, says so in the message alert.
    void copier(Credential& entree);
    /// Opens the editor on `entree`, or on a new e-mail entry when null.
    void ouvrir(Credential* entree);
    /// Asks how to delete the entry: from the app only, or also at its cPanel host when one is known.
    void demanderSuppression(Credential& entree);
    /// Removes the entry from the app; the mailbox on the server stays.
    void supprimer(Credential& entree);
    /// Deletes the mailbox at `hebergeur`'s cPanel, then removes the entry from the app.
    void supprimerAussiServeur(Credential& entree, const Fournisseur& hebergeur);
    /// The row's context menu.
    std::unique_ptr<QMenu> menuLigne(Credential& entree);

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* section(const SectionEmails& section, Language language);
    QWidget* ligne(const LigneEmailContent& content, Language language);
    void follow(bool unlocked);
    void setErreurServeur(const QString& texte);
    void presenterErreur();
    QCoro::Task<> suppressionServeur(Credential* entree, QString hote, QString utilisateur, QString jeton);

    std::optional<QString> m_domaine;
    Environment m_environment;
    store::LiveQuery<Credential>* m_fiches;
    EmailsParDomaineContent m_content;
    QSet<QString> m_reveles;           // uids whose password is shown
    QHash<QString, QString> m_secrets; // the password read at the last reveal, by uid
    QStringList m_enCours;             // addresses being deleted at the host, oldest first
    std::optional<QString> m_erreurServeur;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_liste;
    QWidget* m_progressionRow;
    QLabel* m_progression;
    QLabel* m_vide;
    QVBoxLayout* m_sections;
};
