/*
 * Records what a test does with a notification centre and answers its questions as configured.
 * Authorisation requests and status queries both go through answer(), which runs the reply at once
 * or, while holding, queues it in m_held until releaseAnswers() runs the queue in order. Counters
 * record how many requests and queries were made. Each posted notice is appended to the full
 * history, and also to the shown list after any shown notice with the same identifier is dropped.
 */
#include "platform/notify/RecordingNotificationCentre.h"

// Holding is checked when the call is made, so a reply queued while holding stays queued after
// holding is turned off; only releaseAnswers() runs it.
void RecordingNotificationCentre::answer(std::function<void()> reply)
{
    if (m_holds) {
        m_held.append(std::move(reply));
    } else {
        reply();
    }
}

void RecordingNotificationCentre::requestAuthorization(std::function<void(bool granted)> answer)
{
    // Counted at call time, so a request whose answer is still held is already counted.
    ++m_requests;
    // The answer is what the user chose when asked, not what the setting is when released.
    this->answer([answer = std::move(answer), grants = m_grants] { answer(grants); });
}

void RecordingNotificationCentre::authorizationStatus(std::function<void(AuthorizationStatus)> answer)
{
    ++m_statusQueries;
    // Unlike the grant, the status is read when the reply runs: a status set between a held query
    // and releaseAnswers() is the one answered, and the centre must outlive held replies.
    this->answer([this, answer = std::move(answer)] { answer(m_status); });
}

void RecordingNotificationCentre::post(const Notice& notice)
{
    m_posted.append(notice);
    // Dropping the same identifier before appending moves a repost to the end: posting A, B, A
    // shows B, A while posted() keeps A, B, A.
    m_shown.removeIf([&notice](const Notice& shown) { return shown.identifier == notice.identifier; });
    m_shown.append(notice);
}

void RecordingNotificationCentre::setGrants(bool grants)
{
    m_grants = grants;
}

void RecordingNotificationCentre::setStatus(AuthorizationStatus status)
{
    m_status = status;
}

void RecordingNotificationCentre::setHoldsAnswers(bool holds)
{
    m_holds = holds;
}

void RecordingNotificationCentre::releaseAnswers()
{
    // m_held is emptied before any reply runs, so a reply that asks again while holding is still
    // on queues for the next release and does not change the list being walked.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto& reply : held) {
        reply();
    }
}

int RecordingNotificationCentre::authorizationRequests() const
{
    return m_requests;
}

int RecordingNotificationCentre::statusQueries() const
{
    return m_statusQueries;
}

QList<Notice> RecordingNotificationCentre::posted() const
{
    return m_posted;
}

QStringList RecordingNotificationCentre::postedIdentifiers() const
{
    QStringList identifiers;
    for (const Notice& notice : m_posted) {
        identifiers.append(notice.identifier);
    }
    return identifiers;
}

QList<Notice> RecordingNotificationCentre::shown() const
{
    return m_shown;
}
