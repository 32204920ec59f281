#pragma once

#include "platform/secrets/KeychainBackend.h"

#include <QMap>
#include <QMutex>

// A keychain in memory, for tests: the same contract as the real one, and writes that can be refused on
// purpose to check what callers do then.
class MemoryKeychain final : public KeychainBackend
{
public:
    MemoryKeychain() = default;

    std::optional<QByteArray> load(const QString& account) override;
    [[nodiscard]] Result<std::optional<QByteArray>> read(const QString& account) override;
    [[nodiscard]] Result<void> save(const QString& account, const QByteArray& data) override;
    [[nodiscard]] Result<void> delete_(const QString& account) override;
    [[nodiscard]] Result<QStringList> tousLesComptes() override;

    /// From now on every save and delete fails and changes nothing.
    void setRefusesWrites(bool refuses);

    /// From now on every read fails (as a locked keyring would), and changes nothing.
    void setRefusesReads(bool refuses);

    /// From now on every save and delete of that one account fails and changes nothing (the others work);
    /// an empty name refuses none.
    void setRefusedAccount(const QString& account);

    /// How many times `load` or `read` was called, from any thread: the callers that must not read at every turn.
    int loads() const;

private:
    mutable QMutex m_mutex;
    QMap<QString, QByteArray> m_items;
    bool m_refusesWrites = false;
    bool m_refusesReads = false;
    QString m_refusedAccount;
    int m_loads = 0;
};
