// The contract every keychain backend keeps, checked on the memory keychain and on the real Secret Service
// (the gnome-keyring of the test command's private session bus).
#include "platform/secrets/MemoryKeychain.h"
#include "platform/secrets/SecretServiceKeychain.h"

#include <QCoreApplication>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// One parameter of the suite: a printable name and a factory that builds a fresh backend for each
// test.
struct Backend
{
    const char* name;
    std::function<std::unique_ptr<KeychainBackend>()> make;
};

// gtest calls this to print a parameter, so failure messages show the backend's name instead of
// raw bytes.
void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.name;
}

// A service of this test process alone, so that tests running side by side on one keyring never meet.
QString testService()
{
    return QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid());
}

class KeychainBackendTest : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        m_keychain = GetParam().make();
        // Only the Secret Service backend can be unavailable; a failed ASSERT in SetUp stops the
        // test before its body runs.
        if (auto* real = dynamic_cast<SecretServiceKeychain*>(m_keychain.get())) {
            const Result<void> available = real->available();
            ASSERT_TRUE(available.ok()) << "the Secret Service is missing (run the tests with scripts/test): "
                                        << available.errorMessage().toStdString();
        }
    }

    void TearDown() override
    {
        // m_keychain is empty only if SetUp did not get as far as storing a backend.
        if (!m_keychain) {
            return;
        }
        // Removes every account the test left behind so the shared keyring starts clean for the
        // next test; a failed listing yields an empty list and nothing is removed, and delete
        // errors are ignored.
        const Result<QStringList> left = m_keychain->tousLesComptes();
        for (const QString& account : left.valueOr({})) {
            (void)m_keychain->delete_(account);
        }
    }

    std::unique_ptr<KeychainBackend> m_keychain;
};

const Backend backends[] = {
    {"Memory",
     [] {
         return std::make_unique<MemoryKeychain>();
     }},
    {"SecretService",
     [] {
         return std::make_unique<SecretServiceKeychain>(testService());
     }},
};
} // namespace

TEST_P(KeychainBackendTest, SavedBytesReadBackExactly)
{
    // Covers plain text, bytes with NULs and 0xff, an empty value, and a non-ASCII account with
    // UTF-8 data.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("console.token"), QByteArrayLiteral("tok-123")},
        {QStringLiteral("vault.binary"), QByteArray("\x00\x01\xfe\xff\x00", 5)},
        {QStringLiteral("vault.empty"), QByteArray()},
        {QStringLiteral("compte accentué"), QStringLiteral("clé ü 日本").toUtf8()},
    };
    for (const auto& [account, data] : cases) {
        SCOPED_TRACE(account.toStdString());
        ASSERT_TRUE(m_keychain->save(account, data).ok());
        const std::optional<QByteArray> loaded = m_keychain->load(account);
        ASSERT_TRUE(loaded.has_value()); // empty data is present, not absent
        EXPECT_EQ(*loaded, data);
    }
}

TEST_P(KeychainBackendTest, SavingAgainReplacesTheSecret)
{
    ASSERT_TRUE(m_keychain->save(QStringLiteral("a"), "first").ok());
    ASSERT_TRUE(m_keychain->save(QStringLiteral("a"), "second").ok());
    EXPECT_EQ(m_keychain->load(QStringLiteral("a")), QByteArray("second"));
    // Replacing must not leave a second entry: exactly one account is listed.
    EXPECT_EQ(m_keychain->tousLesComptes().valueOr({}), QStringList{QStringLiteral("a")});
}

TEST_P(KeychainBackendTest, UnknownAccountReadsAbsentAndDeletesQuietly)
{
    EXPECT_EQ(m_keychain->load(QStringLiteral("never.saved")), std::nullopt);
    EXPECT_TRUE(m_keychain->delete_(QStringLiteral("never.saved")).ok());
    // The fallback makes a failed listing show up as a list holding "failed", instead of passing
    // as an empty list.
    EXPECT_EQ(m_keychain->tousLesComptes().valueOr({QStringLiteral("failed")}), QStringList());

    ASSERT_TRUE(m_keychain->save(QStringLiteral("kept"), "k").ok());
    ASSERT_TRUE(m_keychain->save(QStringLiteral("gone"), "g").ok());
    ASSERT_TRUE(m_keychain->delete_(QStringLiteral("gone")).ok());
    EXPECT_EQ(m_keychain->load(QStringLiteral("gone")), std::nullopt);
    EXPECT_EQ(m_keychain->load(QStringLiteral("kept")), QByteArray("k"));
}

// The name generator uses Backend::name, so each test name ends in /Memory or /SecretService.
INSTANTIATE_TEST_SUITE_P(Backends,
                         KeychainBackendTest,
                         testing::ValuesIn(backends),
                         [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });
