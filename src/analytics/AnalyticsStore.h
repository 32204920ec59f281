#pragma once

#include "analytics/GAPropertySummary.h"
#include "analytics/GAStream.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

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

Q_SIGNALS:
    void changed();

private:
    QList<GAPropertySummary> m_properties;
    QMap<QString, QList<GAStream>> m_streams;
};
