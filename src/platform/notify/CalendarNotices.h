#pragma once

#include "platform/notify/PendingNotices.h"

#include <functional>

class Clock;
class ClockTimer;
class NotificationCentre;

// The app's calendar notices: the pending list is saved in a file of the app folder and reloaded at start,
// and the app's own timer shows each request once, at its moment, through the notification centre. A
// request that fell due while the app was closed is shown once by start().
///
/// Wall time and the timer's clock are given, so tests run it on VirtualClock with a wall time of their
/// own. The timer aims at the earliest moment by wall time; it is re-armed after each change, after each
/// firing and by rearm(), which the app calls when the machine wakes (wall time may have moved meanwhile).
/// Main thread.
class CalendarNotices final : public PendingNotices
{
    Q_OBJECT

public:
    CalendarNotices(QString file,
                    NotificationCentre& centre,
                    Clock& clock,
                    std::function<QDateTime()> wallNow = {},
                    QObject* parent = nullptr);
    ~CalendarNotices() override;

    /// Loads the saved list, shows the requests already due and arms the timer. An unreadable file is
    /// reported in the log and leaves the list empty.
    void start();

    QList<CalendarRequest> pending() const override;
    void change(const QStringList& removals, const QList<CalendarRequest>& additions) override;

    /// Shows what fell due and aims the timer again from the current wall time.
    void rearm();

    /// Calls rearm() each time the machine wakes from sleep (systemd-logind's PrepareForSleep on the system
    /// bus); without logind nothing is watched.
    void watchSystemSleep();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    QDateTime now() const;
    void fireDue();
    void arm();
    void save();

    QString m_file;
    NotificationCentre& m_centre;
    Clock& m_clock;
    std::function<QDateTime()> m_wallNow;
    ClockTimer* m_timer;
    QList<CalendarRequest> m_pending;
};
