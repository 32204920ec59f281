#pragma once

#include "vault/liste/VaultSections.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVariantAnimation;
class SymbolButton;

// The row of one entry in the vault list: the entry's picture, followed by a chevron when texts hang on it,
// and the button that opens the entry; unfolded, those texts under it, each selectable and with a copy
// button. Whether it is unfolded belongs to the page, so a redrawn list keeps it.
class LigneCoffre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int retraitDetails = 44;
    static constexpr qreal angleReplie = -90; // the chevron points to the trailing side while folded

    /// What the row asks of its page.
    struct Actions
    {
        /// Folds or unfolds the entry's row in the page; returns whether it is unfolded now.
        std::function<bool(Credential&)> basculer;
        /// Opens the entry's editor.
        std::function<void(Credential&)> ouvrir;
        /// Copies a detail line and clears the pasteboard again later (copierPresse).
        std::function<void(const QString&)> copier;
    };

    LigneCoffre(LigneCoffreContent content, Actions actions, QWidget* parent = nullptr);

    const LigneCoffreContent& content() const
    {
        return m_content;
    }
    /// The angle the chevron shows once its turn ends: 0 unfolded, angleReplie folded.
    qreal chevronAngle() const;

private:
    void choisir();
    void suivreDepliage(bool anime);

    LigneCoffreContent m_content;
    Actions m_actions;
    QAbstractButton* m_principal;
    SymbolButton* m_ouvrir;
    QWidget* m_chevron = nullptr;
    QVariantAnimation* m_tour = nullptr;
    QWidget* m_details = nullptr;
};
