#pragma once

#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"

#include <QList>
#include <QObject>
#include <QString>

namespace store
{
/// The signal half of LiveQuery: a class template cannot declare signals.
class LiveQueryBase : public QObject
{
    Q_OBJECT

public:
    /// Fetches again whenever `context` reports a change to the model named `modelName`.
    LiveQueryBase(ModelContext& context, QString modelName, QObject* parent);

    /// Fetches again now and emits `changed`: for a change the context does not report (an unsaved insert).
    void refresh();

Q_SIGNALS:
    /// The results were fetched again: records came, went, or changed.
    void changed();

protected:
    virtual void reload() = 0;

    ModelContext& m_context;

private:
    QString m_modelName;
};

/// The current matching records of a query, kept up to date: after every save, removal or prune that touches
/// model M, the query is fetched again and `changed` fires. Main thread only, as the context.
template <typename M>
class LiveQuery : public LiveQueryBase
{
public:
    explicit LiveQuery(ModelContext& context, Query<M> query = Query<M>(), QObject* parent = nullptr)
        : LiveQueryBase(context, M::entity().name(), parent)
        , m_query(std::move(query))
    {
        reload();
    }

    const QList<Ref<M>>& results() const
    {
        return m_results;
    }

protected:
    void reload() override
    {
        m_results = m_context.fetch(m_query);
    }

private:
    Query<M> m_query;
    QList<Ref<M>> m_results;
};
} // namespace store
