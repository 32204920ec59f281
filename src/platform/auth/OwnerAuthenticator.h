#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Asks the device's owner to prove who they are (password or fingerprint, as the desktop's agent offers).
// The app's backend is polkit; tests hand a fake.
///
/// Contract: main thread. A new attempt per call, nothing remembered between calls.
class OwnerAuthenticator
{
    Q_DISABLE_COPY_MOVE(OwnerAuthenticator)

public:
    /// How an attempt ended: the owner proved it, the system answered no, or the attempt failed (cancelled,
    /// no agent, the service gone or answering an error).
    enum class Answer {
        granted,
        refused,
        failed,
    };

    OwnerAuthenticator() = default;
    virtual ~OwnerAuthenticator() = default;

    /// Whether owner authentication can be asked for at all on this machine. Asks nobody.
    virtual bool canEvaluate() = 0;

    /// Asks the owner, with `reason` saying why, and waits as long as they take.
    virtual QCoro::Task<Answer> evaluate(QString reason) = 0;
};
