#pragma once

#include "vault/editor/CredentialEditContent.h"

#include <QPushButton>

#include <optional>

// A link of the credential editor: its symbol and label in the accent colour; it opens its address in the
// browser, through the one opener that hands over http and https addresses only. Without a link it takes no
// room.
class LienEditeur : public QPushButton
{
    Q_OBJECT

public:
    explicit LienEditeur(QWidget* parent = nullptr);

    /// Shows `lien`, or hides the button when there is none.
    void setLien(const std::optional<editeurContenu::Lien>& lien);
    /// The address a click opens; "" while hidden.
    const QString& adresse() const
    {
        return m_adresse;
    }

private:
    void peindreIcone();

    QString m_symbole;
    QString m_adresse;
};
