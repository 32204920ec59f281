/*
 * Holds secrets in a QMap behind one mutex, so calls from any thread see one consistent map.
 * load() goes through read(), so both are counted and both are refused alike. Each setter affects
 * only calls made after it.
 */
#include "platform/secrets/MemoryKeychain.h"

std::optional<QByteArray> MemoryKeychain::load(const QString& account)
{
    // A refused read and a missing item both become nothing here.
    return read(account).valueOr(std::nullopt);
}

Result<std::optional<QByteArray>> MemoryKeychain::read(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the refusal check, so refused reads count too.
    ++m_loads;
    if (m_refusesReads) {
        return Error{QStringLiteral("read refused")};
    }
    const auto it = m_items.constFind(account);
    if (it == m_items.constEnd()) {
        return std::optional<QByteArray>();
    }
    return std::optional<QByteArray>(*it);
}

Result<void> MemoryKeychain::save(const QString& account, const QByteArray& data)
{
    QMutexLocker lock(&m_mutex);
    // Refusals are checked before the map is touched, so a refused save keeps the old bytes. An
    // empty refused name matches no account, not even an empty one.
    if (m_refusesWrites || (!m_refusedAccount.isEmpty() && account == m_refusedAccount)) {
        return Error{QStringLiteral("write refused")};
    }
    m_items.insert(account, data);
    return {};
}

Result<void> MemoryKeychain::delete_(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    if (m_refusesWrites || (!m_refusedAccount.isEmpty() && account == m_refusedAccount)) {
        return Error{QStringLiteral("write refused")};
    }
    // Removing an account that has no item still succeeds.
    m_items.remove(account);
    return {};
}

Result<QStringList> MemoryKeychain::tousLesComptes()
{
    QMutexLocker lock(&m_mutex);
    // The keys of a QMap are unique and sorted, and refusals do not apply to listing.
    return QStringList(m_items.keys());
}

void MemoryKeychain::setRefusesWrites(bool refuses)
{
    QMutexLocker lock(&m_mutex);
    m_refusesWrites = refuses;
}

void MemoryKeychain::setRefusesReads(bool refuses)
{
    QMutexLocker lock(&m_mutex);
    m_refusesReads = refuses;
}

void MemoryKeychain::setRefusedAccount(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    m_refusedAccount = account;
}

int MemoryKeychain::loads() const
{
    QMutexLocker lock(&m_mutex);
    return m_loads;
}
