/*
 * Keeps the shared record of the last refused save. signaler overwrites it and counts the refusal,
 * and reussite clears it; both go through assign, so a signal fires only for a field whose value
 * changed.
 */
#include "model/EtatBase.h"

#include "model/BaseLog.h"

namespace
{
// Writes value into field and reports whether it differed, so the caller emits a change signal
// only on a real change.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}
} // namespace

EtatBase& EtatBase::shared()
{
    static EtatBase* instance = new EtatBase; // lives for the whole process
    return *instance;
}

const QLoggingCategory& EtatBase::journal()
{
    return lcBase();
}

void EtatBase::signaler(const QString& message, const QString& origine)
{
    if (assign(m_derniereErreur, std::optional<QString>(message))) {
        Q_EMIT derniereErreurChanged();
    }
    if (assign(m_origine, std::optional<QString>(origine))) {
        Q_EMIT origineChanged();
    }
    if (assign(m_dateErreur, std::optional<QDateTime>(QDateTime::currentDateTimeUtc()))) {
        Q_EMIT dateErreurChanged();
    }
    // The count rises and notifies on every refusal, even when the message and origin repeat.
    ++m_echecs;
    Q_EMIT echecsChanged();
}

void EtatBase::reussite()
{
    if (!m_derniereErreur) {
        return;
    }
    if (assign(m_derniereErreur, std::optional<QString>())) {
        Q_EMIT derniereErreurChanged();
    }
    if (assign(m_origine, std::optional<QString>())) {
        Q_EMIT origineChanged();
    }
    if (assign(m_dateErreur, std::optional<QDateTime>())) {
        Q_EMIT dateErreurChanged();
    }
    if (assign(m_echecs, qint64(0))) {
        Q_EMIT echecsChanged();
    }
}
