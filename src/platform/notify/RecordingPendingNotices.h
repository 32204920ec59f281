#pragma once

#include "platform/notify/PendingNotices.h"

// Pending notices for tests: kept in memory, never shown, every change counted.
class RecordingPendingNotices final : public PendingNotices
{
    Q_OBJECT

public:
    using PendingNotices::PendingNotices;

    QList<CalendarRequest> pending() const override;
    void change(const QStringList& removals, const QList<CalendarRequest>& additions) override;

    /// How many changes were made (each remove, add or change counts once).
    int changes() const;
    /// The identifiers pending, in the order they were added.
    QStringList identifiers() const;

private:
    QList<CalendarRequest> m_pending;
    int m_changes = 0;
};
