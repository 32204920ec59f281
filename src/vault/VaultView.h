#pragma once

#include "model/vault/Credential.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/LiveQuery.h"
#include "platform/ui/DocumentSave.h"
#include "vault/Vault.h"
#include "vault/VaultContent.h"
#include "vault/liste/ListeCoffreContent.h"
#include "vault/liste/VaultSections.h"
#include "vault/pdf/VaultPDF.h"
#include "vault/social/MesureSociale.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class CredentialEditView;
class EtatDuCompteVue;
class LigneCoffre;
class LigneSociale;
class ListeCoffre;
class Presence;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class VaultSession;
class Verrou;

namespace store
{
class ModelContext;
}

// The vault page: its header by filter over the night backdrop, and nothing of the vault while the session
// is closed: the lock screen stands in for the list and the page follows the session both ways, also when it
// is opened or closed elsewhere. Each time it is shown it runs the vault's one-shot migrations; each time its
// list is shown, the one-shot import of WordPress passwords. Open, it shows the searchable list by kind under
// its toolbar (the clear-text PDF, the account check, the encrypted backup and its restore, a new entry),
// and the sheets these open; when the vault locks itself, all of them close with the list.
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
        /// Copies a text and clears the pasteboard again later.
        std::function<void(const QString&)> copier = [](const QString& text) {
            copierPresse(text);
        };
        /// The social probe; the app's own when null.
        Presence* presence = nullptr;
        /// Builds the clear-text PDF listing of the given entries; nothing when it cannot be made.
        std::function<QCoro::Task<std::optional<QByteArray>>(QList<Credential*>)> genererPDF = &VaultPDF::generer;
    };

    /// The two things the PDF buttons do once the clear-text warning is accepted.
    enum class ActionPDF {
        apercu,
        export_,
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

    /// The uid of every entry whose row is unfolded. It outlives every redrawing of the list and is never
    /// saved; an entry that loses its detail lines keeps its uid here.
    const QSet<QString>& deplies() const
    {
        return m_deplies;
    }
    /// Folds or unfolds the row of `entry`; returns whether it is unfolded now.
    bool basculer(const Credential& entry);

    /// The entry whose editor is open; setting it opens the editor.
    Credential* editing() const
    {
        return m_editing;
    }
    void setEditing(Credential* entry);

    /// What one drawing of the list reads: the search's result, the filters, the unfolded rows and the
    /// look-ups over the whole vault, gathered once for all the sections of that drawing.
    VaultListeSource source() const;
    QList<VaultSection> aiSections() const;
    QList<VaultSection> googleSections() const;
    QList<VaultSection> dbSections() const;
    SocialSectionsContent socialSections() const;
    /// The databases that a database account opens (see IndexCoffre).
    QStringList basesOuvertesPar(const Credential& compte) const;
    /// The newest follower measure of `entry`; null when it was never probed.
    MesureSociale* derniere(const Credential& entry) const;

    /// The row of an entry, wired to this page: it unfolds through deplies, opens through editing, copies
    /// through the environment's copier.
    LigneCoffre* ligne(const LigneCoffreContent& content);
    /// The row of a social account, which opens its entry through editing.
    LigneSociale* ligneSociale(const LigneSocialeContent& content);
    /// The state line under a social account.
    EtatDuCompteVue* etatDuCompte(const EtatDuCompteContent& content);

    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the list (not the lock screen) is shown.
    bool listeVisible() const;

    /// The kind of the new entry whose editor is open; setting it opens the editor.
    std::optional<CredentialKind> creatingKind() const
    {
        return m_creatingKind;
    }
    void setCreatingKind(std::optional<CredentialKind> kind);
    /// The open editor sheet, new or existing entry; null when none is open.
    CredentialEditView* editeur() const;

    /// The list of the unlocked side, and its toolbar.
    ListeCoffre& listeCoffre() const
    {
        return *m_listeCoffre;
    }
    QLineEdit& searchField() const
    {
        return *m_searchField;
    }
    /// A toolbar item by its object name ("apercuPDFButton", "exportPDFButton", "verifierButton",
    /// "sauvegardeMenu", "nouvelAccesButton").
    QToolButton* barre(const QString& objectName) const;

    /// Asks for the clear-text warning, then runs `action` when the owner goes on.
    void confirmerPDF(ActionPDF action);
    /// The PDF of the whole vault in label order, whatever the search and the filters, previewed in a new
    /// sheet or offered to the save dialog. Nothing happens when it cannot be made.
    QCoro::Task<> executerPDF(ActionPDF action);
    /// Probes the social entries of the page's brand (every social entry without one).
    QCoro::Task<> verifierComptes();
    /// After the vault confirms the session, the backup sheet over every entry.
    QCoro::Task<> sauvegarder();
    /// After the vault confirms the session, the open panel, then the restore sheet with the file read.
    QCoro::Task<> restaurer();
    /// Offers the save dialog for `data`; a failure shows the export alert.
    void exporter(const QByteArray& data, const QString& nom, documentSave::ContentType type);

Q_SIGNALS:
    /// The editor's entry changed (null: closed).
    void editingChanged(Credential* entry);
    void depliesChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool unlocked);
    QWidget* construireBarre();
    void rafraichirListe();
    /// The vault or its measures changed: the look-ups are made again, then the list.
    void rafraichirIndex();
    void rafraichirBarre();
    QWidget* fabriquer(const ElementListe& element);
    void ouvrirEditeur();
    /// Closes whatever the list opened: sheets, dialogs, panels.
    void fermerFeuilles();
    Presence& presence() const;
    /// The one-shot migrations, each time the page is shown.
    QCoro::Task<> migrer();
    /// The one-shot import, each time the list is shown while the vault is open.
    QCoro::Task<> importer();

    VaultFiltres m_filtres;
    Environment m_environment;
    QString m_search;
    QSet<QString> m_deplies;
    Credential* m_editing = nullptr; // the context keeps a removed entry allocated
    std::optional<CredentialKind> m_creatingKind;
    QPointer<CredentialEditView> m_editeur;
    store::LiveQuery<Credential> m_credentials;
    store::LiveQuery<MesureSociale> m_mesures;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_liste;
    QLineEdit* m_searchField = nullptr;
    ListeCoffre* m_listeCoffre = nullptr;
    QToolButton* m_verifier = nullptr;
    QProgressBar* m_travail = nullptr;  // shown while the PDF is made
    std::optional<IndexCoffre> m_index; // over the whole vault, made again when it changes
    VaultListeSource m_tire;            // what the list shows now; its rows are made from it in sight
};
