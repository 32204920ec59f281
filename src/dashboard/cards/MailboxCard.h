#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/MailboxCardContent.h"

/// The mailbox card: the mailboxes grouped by e-mail domain with their unread counts and failures.
class MailboxCard : public CarteDashboard
{
    Q_OBJECT

public:
    MailboxCard(const MailboxCardContent& content,
                Actions actions,
                CartesRepliees* etat = nullptr,
                QWidget* parent = nullptr);

    /// Redraws the rows when `content` differs from what is shown.
    void afficher(const MailboxCardContent& content);
    const MailboxCardContent& content() const
    {
        return m_content;
    }

private:
    void construire(const QList<MailboxRow>& avant);
    QWidget* ligne(const MailboxRow& row);

    MailboxCardContent m_content;
    QList<QWidget*> m_widgets;     // one per row of m_content
    QWidget* m_enErreur = nullptr; // the failing mailboxes, under the rows
};
