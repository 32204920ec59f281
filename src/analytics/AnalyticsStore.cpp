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
