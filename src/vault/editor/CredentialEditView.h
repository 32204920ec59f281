#pragma once

#include "vault/editor/CredentialEditState.h"

#include <QDialog>
#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class ChampExtensible;
class ListeLignes;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VaultSession;

namespace store
{
class ModelContext;
}

// The one sheet that creates, edits and deletes a vault entry of any kind. It shows the sections of its
// state's kind, each while its condition holds, under a header row naming the kind; its fields edit the state
// only, and nothing reaches the store or the keychain before enregistrer(). It loads the entry the first time
// it is shown, and takes the appearance the settings prefer, on a night background.
class CredentialEditView : public QDialog
{
    Q_OBJECT

public:
    using LigneURI = ::LigneURI;

    CredentialEditView(store::ModelContext& context,
                       Credential* credential,
                       CredentialKind kind,
                       std::optional<DBEntryType> dbType,
                       Site* initialSite,
                       VaultSession& session,
                       QWidget* parent = nullptr);
    ~CredentialEditView() override;

    CredentialEditState& etat()
    {
        return *m_etat;
    }

    /// The container of a section: its builders add their rows to its layout. It takes room only while the
    /// section's condition holds and something was built into it (call rafraichir() after building).
    QWidget* section(SectionEditeur section) const;
    /// Where the cancel and save buttons go.
    QHBoxLayout* barreOutils() const
    {
        return m_barreOutils;
    }

    /// A card in `section` under its header (none when `entete` is empty), in the headline font; returns the
    /// layout its rows go into.
    QVBoxLayout* carte(SectionEditeur section, const QString& entete = QString());
    /// The explanation under the card of `section`, in the caption font.
    QLabel* pied(SectionEditeur section, const QString& texte);
    /// A row of `controle` titled `titre` in the column of titles.
    QWidget* rangee(const QString& titre, QWidget* controle);

    /// A row of one copyable field titled `titre`, bound to the state's `texte`: one line, or 1 to 4 growing
    /// lines when `axe` is vertical; with the copy button while the text is not empty.
    QWidget* champCopiable(const QString& titre,
                           QString CredentialEditState::*texte,
                           std::optional<Qt::Orientation> axe = std::nullopt);
    /// A row of one secret field titled `titre`, bound to `password` or `privateKey`: masked, or 1 to 4 clear
    /// lines while the secrets are shown; the eye (one for both secrets) and the copy button.
    QWidget* champSecret(const QString& titre, QString CredentialEditState::*texte);
    /// The copy button of a field titled `titre`: copies `valeur` as it is when pressed, through the pasteboard
    /// that clears itself, and notes the title as the last copy.
    QWidget* boutonCopie(const QString& titre, std::function<QString()> valeur);
    QWidget* boutonCopie(const QString& titre, const QString& valeur);

    /// Writes the entry, its secrets and the store, then closes, whether the store took the save or not. When
    /// the keychain refuses a secret the sheet stays open, says which and why, and writes nothing else.
    void enregistrer();

    /// Draws the form again from the state: header, sections shown, bound fields, copy buttons. Builders that
    /// keep widgets of their own add what they update here.
    void rafraichir();
    void surRafraichissement(std::function<void()> miseAJour);
    /// The state changed through a control: draws the form again and tells.
    void modifie();

Q_SIGNALS:
    /// The state changed through the form (a field typed, a choice made, the secrets shown or hidden).
    void etatChange();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void construire();
    void construireBarre();
    // The sections of the kind, in CredentialEditViewSections.cpp and CredentialEditViewCles.cpp.
    void construireNom();
    void construireCompteSite();
    void construireIA();
    void construireSocial();
    void construireTypeBase();
    void construireComptesBase();
    void construireGoogle();
    void construireIdentifiants();
    QLineEdit* champTexte(const QString& titre, QString CredentialEditState::*texte);
    void confirmerSuppression();
    void appliquerApparence();
    QCoro::Task<> reveler();

    std::unique_ptr<CredentialEditState> m_etat;
    VaultSession& m_session;
    bool m_charge = false;
    QHBoxLayout* m_barreOutils = nullptr;
    QWidget* m_icone = nullptr;
    QLabel* m_nomGenre = nullptr;
    ChampExtensible* m_notes = nullptr;
    QPushButton* m_supprimer = nullptr;
    std::map<SectionEditeur, QWidget*> m_sections;
    QList<std::function<void()>> m_misesAJour;
};
