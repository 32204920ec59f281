#pragma once

#include "dashboard/cards/CarteDashboard.h"
#include "dashboard/cards/MailboxCardContent.h"

/// The mailbox card: the mailboxes grouped by e-mail domain with their unread counts and failures.
class MailboxCard : public CarteListe<MailboxCardContent>
{
    Q_OBJECT

public:
    MailboxCard(const MailboxCardContent& content,
                Actions actions,
                CartesRepliees* etat = nullptr,
                QWidget* parent = nullptr);

private:
    void construire(const QList<MailboxRow>& avant) override;
    QWidget* ligne(const MailboxRow& row) override;
};
