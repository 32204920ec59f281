/*
 * Keeps pending calendar requests in memory for tests. remove(), add() and change() all end in
 * change(), which counts one change and replaces the list with the base class's changed() result.
 */
#include "platform/notify/RecordingPendingNotices.h"

QList<CalendarRequest> RecordingPendingNotices::pending() const
{
    return m_pending;
}

void RecordingPendingNotices::change(const QStringList& removals, const QList<CalendarRequest>& additions)
{
    ++m_changes;
    m_pending = changed(std::move(m_pending), removals, additions);
}

int RecordingPendingNotices::changes() const
{
    return m_changes;
}

QStringList RecordingPendingNotices::identifiers() const
{
    QStringList identifiers;
    for (const CalendarRequest& request : m_pending) {
        identifiers.append(request.identifier);
    }
    return identifiers;
}
