#pragma once

#include <QObject>
#include <QString>

#include <functional>

// One notice shown to the user at once.
struct Notice
{
    QString title;
    QString body;       // plain text; the centre escapes it where the desktop reads markup
    QString identifier; // a new notice with the identifier of one still shown takes its place
};

enum class AuthorizationStatus {
    notDetermined,
    denied,
    authorized,
    provisional,
    ephemeral,
};

// The desktop's notification service. Calls are made on the centre's thread; answers arrive later on that
// thread, each at most once.
class NotificationCentre : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Asks for the permission to notify; `answer` gets true for a grant.
    virtual void requestAuthorization(std::function<void(bool granted)> answer) = 0;

    /// The permission as it stands now.
    virtual void authorizationStatus(std::function<void(AuthorizationStatus)> answer) = 0;

    /// Shows a notice at once, with the desktop's default sound. Failures are not reported.
    virtual void post(const Notice& notice) = 0;
};
