#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A notice kept until a day and hour of the local calendar (minutes and seconds zero), then shown once.
struct CalendarRequest
{
    QString identifier; // a request added with the identifier of a pending one takes its place
    QString title;
    QString body;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;

    /// The moment it falls due in the system's time zone; invalid when the components name no day or hour.
    QDateTime moment() const;

    bool operator==(const CalendarRequest&) const = default;
};

// The pending calendar notices: what waits, and changes to it. Main thread; changes take effect at once.
class PendingNotices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The requests waiting, in the order they were added.
    virtual QList<CalendarRequest> pending() const = 0;

    /// One change of the list: removes the requests whose identifiers are in `removals`, then adds
    /// `additions` in order, each replacing a pending one of the same identifier. A request whose components
    /// name no moment is not kept.
    virtual void change(const QStringList& removals, const QList<CalendarRequest>& additions) = 0;

    void remove(const QStringList& identifiers)
    {
        change(identifiers, {});
    }
    void add(const CalendarRequest& request)
    {
        change({}, {request});
    }

protected:
    /// `list` after the change described at change().
    static QList<CalendarRequest>
    changed(QList<CalendarRequest> list, const QStringList& removals, const QList<CalendarRequest>& additions);
};
