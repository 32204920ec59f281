/*
 * Keeps the single open or closed flag that gates secrets. unlock() asks the OwnerAuthenticator
 * only while the flag is closed; on success it opens the flag and arms a ClockTimer whose timeout
 * closes it again through setUnlocked(false). setUnlocked emits unlockedChanged only on a real
 * change, so followers see each transition once. The auto-lock minutes and the prompt's language
 * are read through callbacks each time they are needed, never cached.
 */
#include "vault/VaultSession.h"

#include "model/AppSettings.h"
#include "platform/async/AppClock.h"
#include "platform/async/ClockTimer.h"
#include "platform/auth/PolkitAuthenticator.h"

#include <QPointer>

#include <chrono>

VaultSession::VaultSession(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_minuterie(new ClockTimer(*m_environment.clock, this))
{
    // The timer closes the session through setUnlocked, so an auto-lock and a lock by a caller
    // emit the same signal.
    connect(m_minuterie, &ClockTimer::timeout, this, [this] { setUnlocked(false); });
}

VaultSession::~VaultSession() = default;

VaultSession& VaultSession::shared()
{
    // Never destroyed, as the clock it counts on: a prompt may still be answered while the app quits.
    static auto* authenticator = new PolkitAuthenticator();
    static auto* session = new VaultSession({
        authenticator,
        &async::appClock(),
        [] { return AppSettings::shared().vaultAutoLockMinutes(); },
        [] { return AppSettings::shared().language(); },
    });
    return *session;
}

bool VaultSession::unlocked() const
{
    return m_unlocked;
}

void VaultSession::setUnlocked(bool unlocked)
{
    if (m_unlocked == unlocked) {
        return;
    }
    m_unlocked = unlocked;
    Q_EMIT unlockedChanged(m_unlocked);
}

QCoro::Task<bool> VaultSession::unlock()
{
    if (m_unlocked) {
        armerVerrou();
        co_return true;
    }
    OwnerAuthenticator& authenticator = *m_environment.authenticator;
    if (!authenticator.canEvaluate()) {
        co_return false;
    }
    // The session can be destroyed while the prompt is pending; the QPointer turns that into a
    // false result instead of touching freed members.
    QPointer<VaultSession> self(this);
    const OwnerAuthenticator::Answer answer = co_await authenticator.evaluate(raison(m_environment.language()));
    if (!self) {
        co_return false;
    }
    switch (answer) {
    case OwnerAuthenticator::Answer::failed:
        co_return false;
    case OwnerAuthenticator::Answer::refused:
        // If another call opened the session while this prompt was pending, a refusal closes it
        // again; otherwise this emits nothing.
        setUnlocked(false);
        co_return false;
    case OwnerAuthenticator::Answer::granted:
        break;
    }
    setUnlocked(true);
    armerVerrou();
    co_return true;
}

QString VaultSession::raison(Language language)
{
    return pick(language,
                QStringLiteral("accéder au coffre des accès"),
                QStringLiteral("access the credentials vault"),
                QStringLiteral("acceder a la caja fuerte de accesos"),
                QStringLiteral("auf den Zugangs-Tresor zugreifen"));
}

void VaultSession::armerVerrou()
{
    m_minuterie->stop();
    const qint64 minutes = m_environment.autoLockMinutes();
    // A value below 1, such as 0, leaves the timer stopped and the session open until closed
    // explicitly; 5 arms it for 300 seconds.
    if (minutes < 1) {
        return;
    }
    m_minuterie->start(Clock::toDuration(std::chrono::duration<double>(double(minutes) * 60.0)));
}
