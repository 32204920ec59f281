#include "analytics/AnalyticsStore.h"

AnalyticsStore::AnalyticsStore(QObject* parent)
    : QObject(parent)
{ }

AnalyticsStore& AnalyticsStore::shared()
{
    static AnalyticsStore* store = new AnalyticsStore(); // lives as long as the app
    return *store;
}

void AnalyticsStore::setProperties(const QList<GAPropertySummary>& properties)
{
    if (m_properties == properties) {
        return;
    }
    m_properties = properties;
    Q_EMIT changed();
}

void AnalyticsStore::setStreams(const QMap<QString, QList<GAStream>>& streams)
{
    if (m_streams == streams) {
        return;
    }
    m_streams = streams;
    Q_EMIT changed();
}

void AnalyticsStore::setReport(const QString& property, const GAReport& report)
{
    m_reports.insert(property, report); // a report is fresh figures even when they equal the last ones
    Q_EMIT changed();
}

void AnalyticsStore::setRealtime(const QString& property, qint64 users)
{
    const auto found = m_realtime.constFind(property);
    if (found != m_realtime.cend() && *found == users) {
        return;
    }
    m_realtime.insert(property, users);
    Q_EMIT changed();
}

void AnalyticsStore::setLoading(bool loading)
{
    if (loading == m_loading) {
        return;
    }
    m_loading = loading;
    Q_EMIT changed();
}

QCoro::Task<> AnalyticsStore::loadReport(QString property)
{
    if (property.isEmpty()) {
        co_return;
    }
    // The Google Analytics client is not part of this build: there is nothing to load the figures from.
    co_return;
}
