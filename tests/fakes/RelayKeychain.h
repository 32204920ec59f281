#pragma once

#include "platform/secrets/KeychainBackend.h"
#include "platform/secrets/MemoryKeychain.h"

// A keychain in memory that a test bends in one place: every call goes to a memory keychain, its own or one
// the test holds, unless the test's subclass answers it. A read goes through load(), so a subclass that
// hides or holds back an item there hides it from every reader.
class RelayKeychain : public KeychainBackend
{
public:
    RelayKeychain()
        : m_items(m_own)
    { }
    explicit RelayKeychain(MemoryKeychain& items)
        : m_items(items)
    { }

    std::optional<QByteArray> load(const QString& account) override
    {
        return m_items.load(account);
    }
    Result<void> save(const QString& account, const QByteArray& data) override
    {
        return m_items.save(account, data);
    }
    Result<void> delete_(const QString& account) override
    {
        return m_items.delete_(account);
    }
    Result<QStringList> tousLesComptes() override
    {
        return m_items.tousLesComptes();
    }

private:
    MemoryKeychain m_own;
    MemoryKeychain& m_items;
};
