#pragma once

#include "hosting/cpanel/CarteSauvegardeCpanelContent.h"
#include "platform/ui/controls/CardBackground.h"

#include <QDateTime>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

class Fournisseur;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SymbolButton;
class VaultSession;

// The card through which the owner connects a cPanel provider and asks it for a full backup: host, account
// and API token (kept in the keychain, written through as it is typed, shown in clear only after the owner
// authenticates), the manual request and its outcome, the weekly switch, the last accepted request, and the
// hint or the warning below.
class CarteSauvegardeCpanel : public CardBackground
{
    Q_OBJECT

public:
    struct Environment
    {
        std::function<void()> enregistrer; // saves the store
        VaultSession& session;
        std::function<QDateTime()> now; // the wall time; the system's when empty
    };

    CarteSauvegardeCpanel(Fournisseur& fournisseur, Environment environment, QWidget* parent = nullptr);

    Fournisseur& fournisseur() const
    {
        return m_fournisseur;
    }
    const EtatCarteCpanel& etat() const
    {
        return m_etat;
    }

    /// The manual request: nothing while one is in flight or the card is not ready.
    void lancer();
    /// Hides the token at once, or shows it once the owner has authenticated.
    void basculerJeton();
    /// Draws the provider's fields and the card's state again; the field being typed in keeps its text.
    void afficher();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateTime maintenant() const;
    static QCoro::Task<> demander(QPointer<CarteSauvegardeCpanel> carte,
                                  Fournisseur* fournisseur,
                                  std::function<void()> enregistrer,
                                  std::function<QDateTime()> now,
                                  QString hote,
                                  QString utilisateur,
                                  QString jeton);
    static QCoro::Task<> reveler(QPointer<CarteSauvegardeCpanel> carte, VaultSession& session);
    void terminer(bool succes, const QString& message);

    Fournisseur& m_fournisseur;
    Environment m_environment;
    EtatCarteCpanel m_etat;
    QLineEdit* m_hote;
    QLineEdit* m_compte;
    QLineEdit* m_jeton;
    SymbolButton* m_oeil;
    QPushButton* m_bouton;
    QProgressBar* m_progression;
    QLabel* m_message;
    QLabel* m_derniere;
    QCheckBox* m_auto;
    QLabel* m_refusJeton;
    QLabel* m_indice;
    QWidget* m_alerte;
};
