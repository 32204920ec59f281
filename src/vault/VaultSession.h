#pragma once

#include "model/Language.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>

class ClockTimer;
class OwnerAuthenticator;

// The one gate in front of every secret the app shows or copies: open after the owner has authenticated,
// closed again by the auto-lock. Screens await unlock() before they show or copy a secret and watch
// `unlocked` to switch between their lock view and their content. Holds no secret; main thread only.
class VaultSession : public QObject
{
    Q_OBJECT

public:
    /// What the session relies on; each must outlive it.
    struct Environment
    {
        OwnerAuthenticator* authenticator = nullptr;
        /// The auto-lock countdown's clock: continuous, so a suspended computer does not stop it.
        Clock* clock = nullptr;
        /// "vrn.vaultAutoLock", read at each unlock: minutes until the session closes, below 1 never.
        std::function<qint64()> autoLockMinutes;
        /// The interface language, which chooses the prompt's reason text.
        std::function<Language()> language;
    };

    explicit VaultSession(Environment environment, QObject* parent = nullptr);
    ~VaultSession() override;

    /// The app's session (polkit, the app's clock, the shared settings), created at first use, closed.
    static VaultSession& shared();

    bool unlocked() const;
    /// Closing (false) is how the auto-lock and any caller lock the vault at once. Signals only a change.
    void setUnlocked(bool unlocked);

    /// True when the session is open on return. While open it answers at once, asking nobody, and restarts
    /// the countdown; while closed it asks the owner (nothing when no owner authentication is available).
    /// A cancelled or failed prompt changes nothing. Never shows a message: the caller does.
    QCoro::Task<bool> unlock();

    /// The reason the prompt gives, in `language`.
    static QString raison(Language language);

Q_SIGNALS:
    void unlockedChanged(bool unlocked);

private:
    void armerVerrou();

    Environment m_environment;
    bool m_unlocked = false;
    ClockTimer* m_minuterie = nullptr; // the pending auto-lock
};
