#pragma once

#include "analytics/GABreak.h"
#include "analytics/GAHostRow.h"
#include "analytics/GAMinute.h"
#include "analytics/GAPropertyInfo.h"
#include "analytics/GAPropertySummary.h"
#include "analytics/GAReport.h"
#include "analytics/GAStream.h"
#include "analytics/GoogleAuthError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Clock;
class GoogleAuth;
struct HttpRequest;

// The Google Analytics figures of this run, in memory only: every launch reads them again from Google.
// Main thread only; changed() fires when a list really changes.
class AnalyticsStore : public QObject
{
    Q_OBJECT

public:
    /// What the store's requests use from outside.
    struct Environment
    {
        GoogleAuth* auth = nullptr;     // the bearer tokens; GoogleAuth::shared() when null
        Clock* clock = nullptr;         // the requests' time limits; the app's continuous clock when null
        std::function<QDateTime()> now; // a report's loadedAt; the system's time when empty
    };

    /// The pages being viewed now and the users of the last minutes.
    struct RealtimeDetail
    {
        QList<GABreak> pages;
        QList<GAMinute> minutes; // oldest minute first
    };

    explicit AnalyticsStore(QObject* parent = nullptr);
    explicit AnalyticsStore(Environment environment, QObject* parent = nullptr);

    /// The app's one store.
    static AnalyticsStore& shared();

    /// Every property the account can read, by displayName ascending; empty before sign-in.
    const QList<GAPropertySummary>& properties() const
    {
        return m_properties;
    }
    void setProperties(const QList<GAPropertySummary>& properties);

    /// Property resource name to its web data streams; a property may have no entry.
    const QMap<QString, QList<GAStream>>& streams() const
    {
        return m_streams;
    }
    void setStreams(const QMap<QString, QList<GAStream>>& streams);

    /// The 28-day report of each loaded property, by property resource name.
    const QMap<QString, GAReport>& reports() const
    {
        return m_reports;
    }
    void setReport(const QString& property, const GAReport& report);
    /// The users active right now on each loaded property, by property resource name.
    const QMap<QString, qint64>& realtime() const
    {
        return m_realtime;
    }
    void setRealtime(const QString& property, qint64 users);
    /// A load of reports is under way.
    bool isLoading() const
    {
        return m_loading;
    }
    void setLoading(bool loading);

    /// Loads the 28-day report and the realtime count of `property` into reports() and realtime(). An empty
    /// property does nothing. The loads are not wired to the requests yet, so nothing is loaded and
    /// isLoading() stays false.
    QCoro::Task<> loadReport(QString property);

    /// Property name to its technical facts, each read once per run.
    const QMap<QString, GAPropertyInfo>& infos() const
    {
        return m_infos;
    }
    /// Reads the facts of `property` into infos() unless they are there already. A failure records nothing,
    /// so a later call tries again; an invalid property name sends nothing.
    QCoro::Task<> loadPropertyInfo(QString property);

Q_SIGNALS:
    void changed();

private:
    friend class AnalyticsStoreTestAccess;

    // Every request to Google goes through these three: the bearer token of GoogleAuth, no redirect followed
    // (the token must not travel elsewhere), a 60 s limit, and an answer outside 2xx as the error
    // "Google API <status> : <the start of Google's answer>". Nothing is retried.
    QCoro::Task<GoogleResult<QByteArray>> perform(HttpRequest request);
    QCoro::Task<GoogleResult<QByteArray>> authedGET(QUrl url);
    QCoro::Task<GoogleResult<QByteArray>> authedPOST(QUrl url, QJsonObject json);

    /// Every property of the account, page after page, in the order of the answers. Any failure fails the
    /// whole listing, and so does a next-page token already followed (a listing that would never end).
    QCoro::Task<GoogleResult<QList<GAPropertySummary>>> listProperties();
    /// The web streams of `property` in the answer's order (its first 200 streams).
    QCoro::Task<GoogleResult<QList<GAStream>>> listStreams(QString property);

    // The Data API reports. An empty host means the whole property; every operation serves one property.
    /// The totals over [debut, fin], or the users-per-day series when `daily`.
    QCoro::Task<GoogleResult<GAReport>>
    runReport(QString property, bool daily, QString host, QString debut, QString fin);
    /// One breakdown of the last 28 days per dimension name, `limite` rows each.
    QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>>
    runBatch(QString property, QString host, QStringList dimensions, qint64 limite);
    /// The per-host-name table of the last 28 days, `live` 0.
    QCoro::Task<GoogleResult<QList<GAHostRow>>> runHostReport(QString property);
    /// The users active now.
    QCoro::Task<GoogleResult<qint64>> runRealtime(QString property);
    /// The users active now per stream id.
    QCoro::Task<GoogleResult<QMap<QString, qint64>>> runRealtimeByStream(QString property);
    /// The pages viewed now and the last minutes, of one stream when `streamId` is given. Both requests run
    /// together; a half that fails is empty, and nothing fails.
    QCoro::Task<RealtimeDetail> runRealtimeDetail(QString property, std::optional<QString> streamId);

    GoogleAuth& auth() const;
    QDateTime now() const;

    Environment m_environment;
    QList<GAPropertySummary> m_properties;
    QMap<QString, QList<GAStream>> m_streams;
    QMap<QString, GAReport> m_reports;
    QMap<QString, qint64> m_realtime;
    bool m_loading = false;
    QMap<QString, GAPropertyInfo> m_infos;
};
