/*
 * Tests the Keychain facade over a replaceable backend. It covers refused writes and reads, the
 * sorting and deduplicating of listed accounts, and the absence of any backend, and checks that
 * log lines name accounts but not secrets. Each test installs its backend through BackendGuard,
 * which must be destroyed before the backend it points to. A local fake, ListingKeychain, drives
 * the listing cases.
 */
#include "model/Keychain.h"

#include "fakes/LogRecorder.h"
#include "platform/secrets/MemoryKeychain.h"

#include <gtest/gtest.h>

namespace
{
// A backend whose listing comes back unsorted and with repeats, as a real one may.
class ListingKeychain final : public KeychainBackend
{
public:
    // Holds the listing to return. An empty list turns the listing into a failure, which is how
    // the failing case is built. Loads find nothing and writes succeed without storing anything.
    explicit ListingKeychain(QStringList accounts)
        : m_accounts(std::move(accounts))
    { }
    std::optional<QByteArray> load(const QString&) override
    {
        return std::nullopt;
    }
    Result<void> save(const QString&, const QByteArray&) override
    {
        return {};
    }
    Result<void> delete_(const QString&) override
    {
        return {};
    }
    Result<QStringList> tousLesComptes() override
    {
        if (m_accounts.isEmpty()) {
            return Error{QStringLiteral("search failed")};
        }
        return m_accounts;
    }

private:
    QStringList m_accounts;
};

// Installs a backend for one scope and resets it to null when destroyed, so no later test sees a
// backend that has gone out of scope. It does not own the backend; declaring the backend before
// the guard makes the guard go first.
struct BackendGuard
{
    explicit BackendGuard(KeychainBackend* backend)
    {
        Keychain::setBackend(backend);
    }
    ~BackendGuard()
    {
        Keychain::setBackend(nullptr);
    }
};
} // namespace

TEST(Keychain, RefusedWriteKeepsTheOldSecretAndLogsTheAccountOnly)
{
    MemoryKeychain memory;
    BackendGuard guard(&memory);
    ASSERT_TRUE(Keychain::save(QStringLiteral("vault.site-1"), "old-s3cret"));

    // From here saves and deletes are refused; the earlier save already stored the old secret.
    memory.setRefusesWrites(true);
    LogRecorder log;
    EXPECT_FALSE(Keychain::save(QStringLiteral("vault.site-1"), "new-s3cret"));
    EXPECT_FALSE(Keychain::delete_(QStringLiteral("vault.site-1")));
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.site-1")), QByteArray("old-s3cret"));

    const QStringList lines = log.messages(QStringLiteral("keychain"));
    // Two lines: one for the refused save and one for the refused delete. The s3cret substring
    // covers both the old and the new value.
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("vault.site-1"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
    }
}

TEST(Keychain, AccountsAreListedOnceInCodePointOrder)
{
    // U+FFFD sorts before U+1F600 by code point, after it by UTF-16 unit.
    ListingKeychain backend({QStringLiteral("b.x"),
                             QStringLiteral("\U0001F600"),
                             QStringLiteral("a"),
                             QStringLiteral("B.y"),
                             QStringLiteral("b.x"),
                             QStringLiteral("\uFFFD"),
                             QStringLiteral("Z")});
    BackendGuard guard(&backend);
    // Expected order: the two b.x entries collapse to one, and upper-case letters come before
    // lower-case ones, as their code points do.
    EXPECT_EQ(Keychain::tousLesComptes(),
              (QStringList{QStringLiteral("B.y"),
                           QStringLiteral("Z"),
                           QStringLiteral("a"),
                           QStringLiteral("b.x"),
                           QStringLiteral("\uFFFD"),
                           QStringLiteral("\U0001F600")}));
}

TEST(Keychain, FailedListingAndMissingBackendGiveNothing)
{
    ListingKeychain failing({});
    {
        BackendGuard guard(&failing);
        LogRecorder log;
        EXPECT_EQ(Keychain::tousLesComptes(), QStringList());
        // The failure is logged once, yet the caller only sees an empty list.
        EXPECT_EQ(log.messages(QStringLiteral("keychain")).size(), 1);
    }

    // The guard's scope has ended, so the facade is back to having no backend.
    ASSERT_EQ(Keychain::backend(), nullptr);
    EXPECT_EQ(Keychain::load(QStringLiteral("a")), std::nullopt);
    EXPECT_FALSE(Keychain::save(QStringLiteral("a"), "x"));
    EXPECT_FALSE(Keychain::delete_(QStringLiteral("a")));
    EXPECT_EQ(Keychain::tousLesComptes(), QStringList());
}

TEST(Keychain, ReadTellsAnUnreadableSecretFromAMissingOne)
{
    MemoryKeychain memory;
    ASSERT_TRUE(memory.save(QStringLiteral("vault.a.pass"), "s3cret").ok());
    const auto unreadable = [](const QString& account) {
        return !Keychain::read(account).ok();
    };
    {
        BackendGuard guard(&memory);
        EXPECT_EQ(Keychain::read(QStringLiteral("vault.a.pass")).valueOr(std::nullopt), QByteArray("s3cret"));
        const Result<std::optional<QByteArray>> missing = Keychain::read(QStringLiteral("vault.b.pass"));
        // read separates cases that load merges: an ok result holding no value means the item does
        // not exist.
        ASSERT_TRUE(missing.ok());
        EXPECT_EQ(*missing, std::nullopt);

        // A locked or refusing keychain: the item may be there, which is not the same as none. The log names
        // the account and never the secret.
        memory.setRefusesReads(true);
        LogRecorder log;
        EXPECT_TRUE(unreadable(QStringLiteral("vault.a.pass")));
        EXPECT_TRUE(unreadable(QStringLiteral("vault.b.pass")));
        EXPECT_EQ(Keychain::load(QStringLiteral("vault.a.pass")), std::nullopt); // the plain read: nothing
        const QStringList lines = log.messages(QStringLiteral("keychain"));
        ASSERT_FALSE(lines.isEmpty());
        // The first line after the recorder starts comes from the first failed read, the one of
        // vault.a.pass.
        EXPECT_TRUE(lines.first().contains(QStringLiteral("vault.a.pass"))) << lines.first().toStdString();
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("s3cret")));
    }
    // No keychain at all: unreadable too.
    ASSERT_EQ(Keychain::backend(), nullptr);
    EXPECT_TRUE(unreadable(QStringLiteral("vault.a.pass")));
}
