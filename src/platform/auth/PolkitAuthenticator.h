#pragma once

#include "platform/auth/OwnerAuthenticator.h"

#include <QDBusConnection>

// Owner authentication through polkit: CheckAuthorization of the app's own action for this process's bus
// name, interaction allowed, so the desktop's authentication agent asks the owner. The action
// ("com.morvesk.varnetholm.unlock-vault", auth_self, never kept) is installed with the app; its messages
// carry the prompt's reason in the four languages, which polkit picks by the agent's locale: a caller may
// not set the message itself.
class PolkitAuthenticator final : public OwnerAuthenticator
{
public:
    static constexpr auto actionId = "com.morvesk.varnetholm.unlock-vault";

    /// Talks to the authority on `bus` (the system bus in the app).
    explicit PolkitAuthenticator(QDBusConnection bus = QDBusConnection::systemBus());

    /// The bus is connected and the authority is there or can be started by the bus.
    bool canEvaluate() override;

    /// `reason` is not sent (see above). No authority, a refusal, a cancelled prompt or any D-Bus error
    /// give refused or failed, never granted.
    QCoro::Task<Answer> evaluate(QString reason) override;

private:
    QDBusConnection m_bus;
};
