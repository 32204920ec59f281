#pragma once

#include "model/Language.h"
#include "vault/backup/FeuilleCoffreCadre.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>

class Credential;
class QLineEdit;
class QPushButton;

// The sheet that seals every entry of the vault under a password typed twice and hands the bytes of the file
// to its caller, which saves them. Reading the secrets, deriving the key and sealing run away from the
// window; the sheet shows that it works meanwhile. Texts follow the interface language read at its opening.
class FeuilleSauvegardeCoffre : public FeuilleCoffreCadre
{
    Q_OBJECT

public:
    /// `credentials` (kept alive by their context) are sealed; `exporter` gets the file's bytes once, on
    /// success, just before the sheet closes itself.
    FeuilleSauvegardeCoffre(QList<Credential*> credentials,
                            std::function<void(const QByteArray&)> exporter,
                            QWidget* parent = nullptr);

    QLineEdit* mdpField() const
    {
        return m_mdp;
    }
    QLineEdit* confirmeField() const
    {
        return m_confirme;
    }
    QPushButton* exportButton() const
    {
        return m_exporter;
    }
    QPushButton* cancelButton() const
    {
        return m_annuler;
    }

protected:
    void rafraichir() override;

private:
    QCoro::Task<> chiffrerEtExporter();

    QList<Credential*> m_credentials;
    std::function<void(const QByteArray&)> m_rendre;
    Language m_language;
    QLineEdit* m_mdp;
    QLineEdit* m_confirme;
    QPushButton* m_annuler;
    QPushButton* m_exporter;
};
