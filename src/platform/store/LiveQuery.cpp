/*
 * Ties a query to the context's change reports. Each report that names this model fetches the
 * results again and then emits changed.
 */
#include "platform/store/LiveQuery.h"

namespace store
{
LiveQueryBase::LiveQueryBase(ModelContext& context, QString modelName, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_modelName(std::move(modelName))
{
    connect(&context, &ModelContext::changed, this, [this](const QStringList& types) {
        // The lambda uses this object as its context, so the connection ends when the object is
        // destroyed.
        if (types.contains(m_modelName)) {
            refresh();
        }
    });
}

void LiveQueryBase::refresh()
{
    // The reload comes before the emit so that listeners read results that are already fresh.
    reload();
    Q_EMIT changed();
}
} // namespace store
