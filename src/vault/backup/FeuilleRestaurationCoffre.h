#pragma once

#include "model/Language.h"
#include "vault/backup/FeuilleCoffreCadre.h"

#include <QByteArray>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store
{
class ModelContext;
}

// The sheet that opens a backup file the caller has read, with its password, merges it into the store and
// the keychain, and reports what it created and updated. Decryption and the keychain writes run away from the
// window; the store is merged on its thread. Texts follow the interface language read at its opening.
class FeuilleRestaurationCoffre : public FeuilleCoffreCadre
{
    Q_OBJECT

public:
    /// `donnees`: the whole file. `context` must outlive the sheet.
    FeuilleRestaurationCoffre(QByteArray donnees, store::ModelContext& context, QWidget* parent = nullptr);

    QLineEdit* mdpField() const
    {
        return m_mdp;
    }
    QPushButton* restoreButton() const
    {
        return m_restaurer;
    }
    QPushButton* cancelButton() const
    {
        return m_annuler;
    }
    QPushButton* closeButton() const
    {
        return m_fermer;
    }
    QLabel* rapportLabel() const
    {
        return m_rapport;
    }

protected:
    void rafraichir() override;

private:
    QCoro::Task<> restaurer();

    QByteArray m_donnees;
    store::ModelContext& m_context;
    Language m_language;
    QWidget* m_saisie; // the password state
    QWidget* m_bilan;  // the report state
    QLabel* m_rapport;
    QLineEdit* m_mdp;
    QPushButton* m_annuler;
    QPushButton* m_restaurer;
    QPushButton* m_fermer;
};
