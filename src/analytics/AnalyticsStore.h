#pragma once

#include "analytics/GABreak.h"
#include "analytics/GAHostRow.h"
#include "analytics/GAMinute.h"
#include "analytics/GAPropertyInfo.h"
#include "analytics/GAPropertySummary.h"
#include "analytics/GAReport.h"
#include "analytics/GAStream.h"
#include "analytics/GoogleAuthError.h"
#include "model/sites/SiteStatus.h"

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
// Main thread only. Each field has its own signal: a whole new properties, streams, realtime, etats,
// isLoading or lastError signals only when it differs from the old one, every other write signals.
// changed() follows properties and streams only (the sidebar's tree), never a report.
class AnalyticsStore : public QObject
{
    Q_OBJECT

public:
    /// What the store's requests use from outside.
    struct Environment
    {
        GoogleAuth* auth = nullptr;     // the bearer tokens; GoogleAuth::shared() when null
        Clock* clock = nullptr;         // the requests' time limits; the app's continuous clock when null
        std::function<QDateTime()> now; // a report's loadedAt and the freshness rule; the system's time when empty
    };

    /// The pages being viewed now and the users of the last minutes.
    struct RealtimeDetail
    {
        QList<GABreak> pages;
        QList<GAMinute> minutes; // oldest minute first
    };

    /// The twelve GA4 dimensions of a property's breakdowns, asked for in three batches of four.
    static const QStringList dimensionsFiche;

    explicit AnalyticsStore(QObject* parent = nullptr);
    explicit AnalyticsStore(Environment environment, QObject* parent = nullptr);

    /// The app's one store.
    static AnalyticsStore& shared();

    /// The key of the entries of one host name of a property: the property name, "|", the host name.
    static QString hostKey(const QString& property, const QString& host);

    // --- The fields. Keys are property names ("properties/123") or host keys.

    /// Every property the account can read, by displayName ascending; empty before sign-in.
    const QList<GAPropertySummary>& properties() const
    {
        return m_properties;
    }
    void setProperties(const QList<GAPropertySummary>& properties);

    /// Property name to its web data streams, by host ascending; a property may have no entry.
    const QMap<QString, QList<GAStream>>& streams() const
    {
        return m_streams;
    }
    void setStreams(const QMap<QString, QList<GAStream>>& streams);
    void setStreams(const QString& property, const QList<GAStream>& streams);

    /// The 28-day report of each loaded property, with its users-per-day series.
    const QMap<QString, GAReport>& reports() const
    {
        return m_reports;
    }
    void setReports(const QMap<QString, GAReport>& reports);
    void setReport(const QString& property, const GAReport& report);

    /// The users active right now, by property name or host key.
    const QMap<QString, qint64>& realtime() const
    {
        return m_realtime;
    }
    void setRealtime(const QMap<QString, qint64>& realtime);
    void setRealtime(const QString& key, qint64 users);

    /// The per-host-name table of each property: users descending, then host ascending.
    const QMap<QString, QList<GAHostRow>>& hosts() const
    {
        return m_hosts;
    }
    void setHosts(const QString& property, const QList<GAHostRow>& rows);

    /// The 28-day report of one host name, by host key.
    const QMap<QString, GAReport>& hostReports() const
    {
        return m_hostReports;
    }
    void setHostReport(const QString& key, const GAReport& report);

    /// The 28 days before, by property name or host key.
    const QMap<QString, GAReport>& previous() const
    {
        return m_previous;
    }
    void setPrevious(const QString& key, const GAReport& report);

    /// The breakdowns by GA4 dimension name, by property name or host key.
    const QMap<QString, QMap<QString, QList<GABreak>>>& repartitions() const
    {
        return m_repartitions;
    }
    void setRepartitions(const QString& key, const QMap<QString, QList<GABreak>>& breakdowns);

    /// The pages viewed right now, by property name or host key.
    const QMap<QString, QList<GABreak>>& realtimePages() const
    {
        return m_realtimePages;
    }
    void setRealtimePages(const QString& key, const QList<GABreak>& pages);

    /// The users of the last minutes, oldest first, by property name or host key.
    const QMap<QString, QList<GAMinute>>& realtimeMinutes() const
    {
        return m_realtimeMinutes;
    }
    void setRealtimeMinutes(const QString& key, const QList<GAMinute>& minutes);

    /// Property name to its technical facts, each read once per run.
    const QMap<QString, GAPropertyInfo>& infos() const
    {
        return m_infos;
    }
    void setInfo(const QString& property, const GAPropertyInfo& info);

    /// The outcome of the last load of each key: ok or down; no entry while never loaded.
    const QMap<QString, SiteStatus>& etats() const
    {
        return m_etats;
    }
    void setEtats(const QMap<QString, SiteStatus>& etats);
    void setEtat(const QString& key, SiteStatus etat);

    /// A load is under way. One flag: the first of two overlapping loads to end clears it.
    bool isLoading() const
    {
        return m_loading;
    }
    void setLoading(bool loading);

    /// What the last failure said, or empty text.
    const QString& lastError() const
    {
        return m_lastError;
    }
    void setLastError(const QString& text);

    // --- The loads. None fails towards its caller: the outcome is read from the fields.

    /// Reads the account's properties into properties() (a failure keeps the old list), then the missing
    /// web streams.
    QCoro::Task<> loadProperties();
    /// Lists the web streams of every property that has no entry in streams(), one property at a time.
    QCoro::Task<> loadStreams();
    /// Loads the report and the realtime count of every property whose report is missing or older than
    /// `fraicheur` seconds, three properties at a time. Nothing due: nothing changes, isLoading included.
    QCoro::Task<> loadAllReports(double fraicheur);
    /// Loads the report and the realtime count of `property`, fresh or not. An empty property does nothing.
    QCoro::Task<> loadReport(QString property);
    /// Loads everything about `property`, or about one host name of it (`host` not empty): both periods,
    /// the breakdowns, the realtime figures and the property's facts.
    QCoro::Task<> loadDetail(QString property, QString host);
    /// Loads the per-host-name table of `property` with the users on each host right now.
    QCoro::Task<> loadHosts(QString property);

    /// Reads the facts of `property` into infos() unless they are there already. A failure records nothing,
    /// so a later call tries again; an invalid property name sends nothing.
    QCoro::Task<> loadPropertyInfo(QString property);

Q_SIGNALS:
    /// properties or streams changed: the sidebar's tree of properties and streams.
    void changed();
    void propertiesChanged();
    void streamsChanged();
    void reportsChanged();
    void realtimeChanged();
    void hostsChanged();
    void hostReportsChanged();
    void previousChanged();
    void repartitionsChanged();
    void realtimePagesChanged();
    void realtimeMinutesChanged();
    void infosChanged();
    void etatsChanged();
    void isLoadingChanged();
    void lastErrorChanged();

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

    /// A property's report with its series, and its users now.
    struct Charge
    {
        GAReport report;
        qint64 realtime = 0;
    };
    /// A property loaded by loadAllReports: its name and figures.
    struct ChargeDe
    {
        QString property;
        Charge charge;
    };

    QCoro::Task<GoogleResult<Charge>> charger(QString property);
    void noter(const GoogleFailure& erreur, const QString& propriete);
    QCoro::Task<std::optional<ChargeDe>> chargerEnFond(QString property);
    /// Lists the web streams of `property` unless streams() has an entry for it (even an empty one). A
    /// failure stores and reports nothing: the next load that needs them lists them again.
    QCoro::Task<> listStreamsIfMissing(QString property);
    /// Steps of loadDetail that may fail, in their await order; a failure ends them.
    QCoro::Task<GoogleResult<>> loadDetailSteps(QString property, QString host, QString key);
    QCoro::Task<GoogleResult<>> loadHostsSteps(QString property);

    GoogleAuth& auth() const;
    QDateTime now() const;

    Environment m_environment;
    QList<GAPropertySummary> m_properties;
    QMap<QString, QList<GAStream>> m_streams;
    QMap<QString, GAReport> m_reports;
    QMap<QString, qint64> m_realtime;
    QMap<QString, QList<GAHostRow>> m_hosts;
    QMap<QString, GAReport> m_hostReports;
    QMap<QString, GAReport> m_previous;
    QMap<QString, QMap<QString, QList<GABreak>>> m_repartitions;
    QMap<QString, QList<GABreak>> m_realtimePages;
    QMap<QString, QList<GAMinute>> m_realtimeMinutes;
    QMap<QString, GAPropertyInfo> m_infos;
    QMap<QString, SiteStatus> m_etats;
    bool m_loading = false;
    QString m_lastError;
};
