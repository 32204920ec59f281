#pragma once

#include "platform/notify/NotificationCentre.h"

#include <QList>
#include <QStringList>

#include <functional>

// A notification centre for tests: it answers as told, keeps every notice posted, and shows the list the
// user would see (a notice replaces the one with its identifier). Answers come at once, or wait for
// releaseAnswers() to let a test race two calls.
class RecordingNotificationCentre final : public NotificationCentre
{
    Q_OBJECT

public:
    using NotificationCentre::NotificationCentre;

    void requestAuthorization(std::function<void(bool granted)> answer) override;
    void authorizationStatus(std::function<void(AuthorizationStatus)> answer) override;
    void post(const Notice& notice) override;

    /// What an authorisation request answers (a grant by default).
    void setGrants(bool grants);
    /// What a status query answers (authorized by default).
    void setStatus(AuthorizationStatus status);
    /// While holding, answers wait until releaseAnswers().
    void setHoldsAnswers(bool holds);
    void releaseAnswers();

    int authorizationRequests() const;
    int statusQueries() const;
    /// Every notice posted, in order.
    QList<Notice> posted() const;
    /// The identifiers of every notice posted, in order.
    QStringList postedIdentifiers() const;
    /// The notices the user sees, oldest first.
    QList<Notice> shown() const;

private:
    void answer(std::function<void()> reply);

    bool m_grants = true;
    AuthorizationStatus m_status = AuthorizationStatus::authorized;
    bool m_holds = false;
    QList<std::function<void()>> m_held;
    int m_requests = 0;
    int m_statusQueries = 0;
    QList<Notice> m_posted;
    QList<Notice> m_shown;
};
