#pragma once

#include "model/vault/Credential.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/LiveQuery.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Credential;
class CredentialEditView;
class MaquetteCard;
class QLabel;
class QVBoxLayout;
class TitreDePage;
class VaultSession;

// The client mock-ups page: one card per mock-up entry in label order under an introduction, or the one
// entry of `uidFiltre`, or an empty state with its add button. Names, addresses and logins show without
// authentication; only a card's password waits for it. The page writes nothing itself: the editor sheet
// creates and edits the entries, and the live query brings the cards in step. A card is kept, with its
// state, as long as its entry stays on the page.
class MaquettesView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        /// Copies a text and clears the pasteboard again later.
        std::function<void(const QString&)> copier = [](const QString& text) {
            copierPresse(text);
        };
    };

    MaquettesView(std::optional<QString> uidFiltre, Environment environment, QWidget* parent = nullptr);

    const std::optional<QString>& uidFiltre() const
    {
        return m_uidFiltre;
    }
    /// The entries shown, in order.
    QList<Credential*> visibles() const;
    QString titre() const;
    /// The cards shown, in order.
    QList<MaquetteCard*> cartes() const;
    /// The sheet creating a new mock-up while it is open; null otherwise.
    CredentialEditView* ajout() const;
    /// Opens the editor on a new mock-up entry, with no site (nothing while it is open).
    void ajouter();

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_uidFiltre;
    Environment m_environment;
    store::LiveQuery<Credential> m_fiches;
    QHash<QString, QPointer<MaquetteCard>> m_cartes; // by uid
    QPointer<CredentialEditView> m_ajout;
    TitreDePage* m_page;
    QLabel* m_introduction;
    QWidget* m_vide;
    QVBoxLayout* m_liste;
};
