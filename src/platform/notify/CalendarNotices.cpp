/*
 * Keeps the pending calendar requests in memory and in a JSON file, and shows each one through the
 * NotificationCentre once its wall-clock moment has passed. start() loads the file once. After
 * that, a change, the timer's timeout and a wake from sleep all end in rearm(), which first fires
 * what is due and then arms the timer for the earliest remaining moment. Each list that reaches
 * m_pending goes through changed() or is a subset of one that did, so each entry has a valid
 * moment and a distinct identifier.
 */
#include "platform/notify/CalendarNotices.h"

#include "platform/async/ClockTimer.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCentre.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>

VRN_LOG(lcCalendarNotices, "notify.calendar")

namespace
{
// A long wait is cut into steps, so a wall clock set forward or back is caught up within the step.
constexpr std::chrono::milliseconds calendarLongestWait{15 * 60 * 1000};

// Uses the same keys calendarRequestsFromJson() reads, so save() and start() agree on the file's
// layout.
QJsonObject calendarRequestToJson(const CalendarRequest& request)
{
    return QJsonObject{
        {QStringLiteral("identifier"), request.identifier},
        {QStringLiteral("title"), request.title},
        {QStringLiteral("body"), request.body},
        {QStringLiteral("year"), request.year},
        {QStringLiteral("month"), request.month},
        {QStringLiteral("day"), request.day},
        {QStringLiteral("hour"), request.hour},
    };
}

// Reads an object whose "requests" array holds one object per request. The loop stops as soon as
// reader.ok() turns false, and the result comes from reader.finish() rather than from the list
// alone.
Result<QList<CalendarRequest>> calendarRequestsFromJson(const QByteArray& data)
{
    const Result<QJsonObject> root = json::parseObject(data);
    if (!root) {
        return root.error();
    }
    JsonReader reader(*root);
    const QJsonArray array = reader.array(u"requests");
    QList<CalendarRequest> requests;
    for (qsizetype index = 0; index < array.size() && reader.ok(); ++index) {
        JsonReader element = reader.element(u"requests", index, array.at(index));
        CalendarRequest request;
        request.identifier = element.string(u"identifier");
        request.title = element.string(u"title");
        request.body = element.string(u"body");
        request.year = int(element.integer(u"year"));
        request.month = int(element.integer(u"month"));
        request.day = int(element.integer(u"day"));
        request.hour = int(element.integer(u"hour"));
        requests.append(request);
    }
    return reader.finish(std::move(requests));
}
} // namespace

CalendarNotices::CalendarNotices(QString file,
                                 NotificationCentre& centre,
                                 Clock& clock,
                                 std::function<QDateTime()> wallNow,
                                 QObject* parent)
    : PendingNotices(parent)
    , m_file(std::move(file))
    , m_centre(centre)
    , m_clock(clock)
    , m_wallNow(std::move(wallNow))
    , m_timer(new ClockTimer(clock, this))
{
    // Each timeout goes to rearm(), so a capped 15-minute step only re-measures the wait and fires
    // nothing while the moment is still ahead.
    connect(m_timer, &ClockTimer::timeout, this, &CalendarNotices::rearm);
}

CalendarNotices::~CalendarNotices() = default;

void CalendarNotices::start()
{
    // A missing file means an empty list with no warning. A read or parse error is logged and also
    // leaves the list empty.
    if (QFileInfo::exists(m_file)) {
        const Result<QByteArray> data = files::readAll(m_file);
        Result<QList<CalendarRequest>> loaded =
            data ? calendarRequestsFromJson(*data) : Result<QList<CalendarRequest>>(data.error());
        if (loaded) {
            // Through changed(): a request without a moment is not kept.
            m_pending = changed({}, {}, *loaded);
        } else {
            qCWarning(lcCalendarNotices).noquote()
                << QStringLiteral("pending notices not read from %1: %2").arg(m_file, loaded.errorMessage());
        }
    }
    // Fires the requests that fell due while the app was closed. The file is rewritten only if
    // something fires.
    rearm();
}

QList<CalendarRequest> CalendarNotices::pending() const
{
    return m_pending;
}

void CalendarNotices::change(const QStringList& removals, const QList<CalendarRequest>& additions)
{
    m_pending = changed(std::move(m_pending), removals, additions);
    // Saved before rearm(), which saves again only when something is due.
    save();
    rearm();
}

void CalendarNotices::rearm()
{
    fireDue();
    arm();
}

void CalendarNotices::watchSystemSleep()
{
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"),
                                         this,
                                         SLOT(prepareForSleep(bool)));
}

void CalendarNotices::prepareForSleep(bool sleeping)
{
    // PrepareForSleep is true when going to sleep and false on waking; only the wake re-aims the
    // timer, since wall time may have jumped.
    if (!sleeping) {
        rearm();
    }
}

QDateTime CalendarNotices::now() const
{
    // Without an injected wall clock, the system's local time is used.
    return m_wallNow ? m_wallNow() : QDateTime::currentDateTime();
}

void CalendarNotices::fireDue()
{
    const QDateTime current = now();
    QList<CalendarRequest> due;
    QList<CalendarRequest> waiting;
    for (const CalendarRequest& request : std::as_const(m_pending)) {
        (request.moment() <= current ? due : waiting).append(request);
    }
    if (due.isEmpty()) {
        return;
    }
    // Out of the list and saved first, so a notice is never shown twice, even if the app stops right after.
    m_pending = std::move(waiting);
    save();
    for (const CalendarRequest& request : std::as_const(due)) {
        m_centre.post(Notice{request.title, request.body, request.identifier});
    }
}

void CalendarNotices::arm()
{
    // With nothing pending the timer stops, so no empty steps run.
    if (m_pending.isEmpty()) {
        m_timer->stop();
        return;
    }
    QDateTime next;
    for (const CalendarRequest& request : std::as_const(m_pending)) {
        const QDateTime moment = request.moment();
        if (!next.isValid() || moment < next) {
            next = moment;
        }
    }
    // Past moments clamp to 0 and long waits to the step. A moment 2 hours ahead arms 15 minutes,
    // after which rearm() measures again from the wall clock.
    const std::chrono::milliseconds wait{std::max<qint64>(0, now().msecsTo(next))};
    m_timer->start(std::min(wait, calendarLongestWait));
}

void CalendarNotices::save()
{
    QJsonArray requests;
    for (const CalendarRequest& request : std::as_const(m_pending)) {
        requests.append(calendarRequestToJson(request));
    }
    const QByteArray data =
        QJsonDocument(QJsonObject{{QStringLiteral("requests"), requests}}).toJson(QJsonDocument::Indented);
    // A failed write is only logged. The in-memory list stays as it is, so notices still fire
    // until the app stops.
    if (const Result<void> written = files::writeAtomically(m_file, data); !written) {
        qCWarning(lcCalendarNotices).noquote()
            << QStringLiteral("pending notices not saved to %1: %2").arg(m_file, written.errorMessage());
    }
}
