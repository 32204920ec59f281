#pragma once

#include "platform/ui/controls/CardBackground.h"
#include "vault/acces/CarteCoffre.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class Credential;
class CredentialEditView;
class QLabel;
class QVBoxLayout;
class SymbolButton;

// One client mock-up: its name, the address with an open link and a copy button, the login, and the
// password, masked until a reveal after the owner's authentication. Its state (the password as read at the
// last reveal, shown or masked, the copy notice) lives as long as the card; a page keeps the card of an
// entry across its redrawings. A shown password is masked again when the vault locks itself.
class MaquetteCard : public CardBackground
{
    Q_OBJECT

public:
    using Environment = EnvironnementCarte;

    MaquetteCard(Credential& fiche, Environment environment, QWidget* parent = nullptr);

    Credential& fiche() const
    {
        return m_fiche;
    }
    /// Whether the edit sheet is open.
    bool edition() const;
    CredentialEditView* editeur() const;
    /// The password as read at the last reveal.
    const QString& passe() const
    {
        return m_passe;
    }
    bool montre() const
    {
        return m_montre;
    }
    const CopieCarte& copie() const
    {
        return m_copie;
    }

    /// The copy button of a row: copies what `valeur` gives when pressed, as it is, and notes the field's name
    /// that `champ` gives in the language of that moment.
    SymbolButton* boutonCopie(std::function<QString(Language)> champ, std::function<QString()> valeur);
    /// Masks a shown password at once; otherwise reads it after the owner's authentication and shows it.
    QCoro::Task<> basculer();
    /// Copies the password after the owner's authentication; nothing when none is stored.
    QCoro::Task<> copierMotDePasse();
    /// Opens the editor sheet on the entry (nothing while it is open).
    void editer();

public Q_SLOTS:
    /// Draws the card again from its entry and its state.
    void redessiner();

private:
    void setCopie(const CopieCarte& copie);
    void suivreSession(bool unlocked);

    Credential& m_fiche;
    Environment m_environment;
    QPointer<CredentialEditView> m_editeur;
    QString m_passe;
    bool m_montre = false;
    CopieCarte m_copie;
    NoticeCopie* m_notice;
    QLabel* m_titre;
    QWidget* m_rangeeAdresse;
    QLabel* m_adresse;
    SymbolButton* m_lien;
    QWidget* m_rangeeIdentifiant;
    QLabel* m_identifiant;
    QLabel* m_motDePasse;
    SymbolButton* m_oeil;
};
