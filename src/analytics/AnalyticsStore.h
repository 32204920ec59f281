#pragma once

#include "analytics/GAPropertySummary.h"
#include "analytics/GAReport.h"
#include "analytics/GAStream.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

// The Google Analytics figures of this run, in memory only: every launch reads them again from Google.
// Main thread only; changed() fires when a list really changes.
class AnalyticsStore : public QObject
{
    Q_OBJECT

public:
    explicit AnalyticsStore(QObject* parent = nullptr);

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
    /// property does nothing. No Google client is built in yet, so nothing is loaded and isLoading() stays
    /// false.
    QCoro::Task<> loadReport(QString property);

Q_SIGNALS:
    void changed();

private:
    QList<GAPropertySummary> m_properties;
    QMap<QString, QList<GAStream>> m_streams;
    QMap<QString, GAReport> m_reports;
    QMap<QString, qint64> m_realtime;
    bool m_loading = false;
};
