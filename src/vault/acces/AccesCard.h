#pragma once

#include "platform/ui/controls/CardBackground.h"
#include "vault/acces/AccesCardContent.h"
#include "vault/acces/CarteCoffre.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class CredentialEditView;
class QVBoxLayout;

// The "Coffre" card of a site's page: every vault entry linked to the site, one line each, ordered by kind
// then label. A line opens its entry in the editor, copies its user name at once, and copies its password
// (a Google key's private key) once the vault session is open. The copy notice lives as long as the card;
// the secret is never shown, kept or logged here.
class AccesCard : public CardBackground
{
    Q_OBJECT

public:
    using Environment = EnvironnementCarte;

    AccesCard(Site& site, Environment environment, QWidget* parent = nullptr);

    Site& site() const
    {
        return m_site;
    }
    /// The entries of the lines drawn now, in order.
    const QList<Credential*>& lignes() const
    {
        return m_lignes;
    }
    /// The entry whose editor sheet is open; null when none is.
    Credential* editing() const
    {
        return m_editing;
    }
    /// The open editor sheet; null when none is.
    CredentialEditView* editeur() const;
    const CopieCarte& copie() const
    {
        return m_copie;
    }

    void copierIdentifiant(Credential& entry);
    /// Opens the session if needed, then copies the entry's password, or a Google key's private key.
    QCoro::Task<> copierSecret(Credential* entry);
    /// Opens the editor sheet on `entry` (nothing while a sheet is open).
    void editer(Credential& entry);

public Q_SLOTS:
    /// Draws the lines again from the site's entries as they are now.
    void refresh();

private:
    QWidget* ligne(const LigneAccesCarte& content, Language language);
    void setCopie(const CopieCarte& copie);

    Site& m_site;
    Environment m_environment;
    QList<Credential*> m_lignes;
    Credential* m_editing = nullptr; // the context keeps a removed entry allocated
    QPointer<CredentialEditView> m_editeur;
    CopieCarte m_copie;
    NoticeCopie* m_notice;
    QVBoxLayout* m_lignesLayout;
};
