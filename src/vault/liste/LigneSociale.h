#pragma once

#include "vault/liste/VaultSections.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class SymbolButton;

// The row of a social account: the network's badge, the label and the profile address, a click on which
// opens the entry; beside it the button that opens the public profile in the browser, grey and disabled when
// the address is no web address.
class LigneSociale : public QWidget
{
    Q_OBJECT

public:
    static constexpr int badgeSize = 32;
    static constexpr int badgeRadius = 8;
    static constexpr qreal badgeOpacity = 0.14;

    /// Opens the entry's editor.
    using Ouvrir = std::function<void(Credential&)>;

    LigneSociale(LigneSocialeContent content, Ouvrir ouvrir, QWidget* parent = nullptr);

    const LigneSocialeContent& content() const
    {
        return m_content;
    }

private:
    void ouvrirProfil();

    LigneSocialeContent m_content;
    Ouvrir m_ouvrir;
    QAbstractButton* m_principal;
    SymbolButton* m_profil;
};

// The line under a social account: the state of its newest follower measure with the count, the page's
// explanation and the date; or that it was never checked.
class EtatDuCompteVue : public QWidget
{
    Q_OBJECT

public:
    static constexpr int retrait = 44; // starts under the label, past the badge and its spacing

    explicit EtatDuCompteVue(EtatDuCompteContent content, QWidget* parent = nullptr);

    const EtatDuCompteContent& content() const
    {
        return m_content;
    }

private:
    EtatDuCompteContent m_content;
};
