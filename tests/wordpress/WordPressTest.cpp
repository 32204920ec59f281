#include "wordpress/WordPress.h"

#include "fakes/QtPrinters.h"
#include "model/Keychain.h"
#include "model/Site.h"
#include "platform/secrets/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WordPress, SavePasswordStoresTheTrimmedTextUnderTheSitesHostAndNeverDeletes)
{
    MemoryKeychain keychain;
    Keychain::setBackend(&keychain);
    const Site site(u"Blog"_s, u"https://Blog.Example.org/wp"_s, QString(), QString(), QString(), 0, 200, nullptr);
    const struct
    {
        QString typed;
        std::optional<QByteArray> stored;
    } steps[] = {
        {u" \n\t"_s, std::nullopt},
        {u"  abcd efgh\r\n"_s, QByteArray("abcd efgh")},
        {QString(), QByteArray("abcd efgh")}, // an empty field keeps the password
        {u"  "_s, QByteArray("abcd efgh")},
        {u"mötdepässe"_s, u"mötdepässe"_s.toUtf8()},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        WordPress::savePassword(s.typed, site);
        EXPECT_EQ(keychain.load(u"wp.pass.Blog.Example.org"_s), s.stored);
    }
    EXPECT_EQ(keychain.tousLesComptes().valueOr({}), QStringList{u"wp.pass.Blog.Example.org"_s});
    Keychain::setBackend(nullptr);
}
