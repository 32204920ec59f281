#include "writing/Illustration.h"

#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Illustration, ApiKeyIsStoredTrimmedAndABlankOneDeletesIt)
{
    struct Case
    {
        QString saisie;
        std::optional<QByteArray> stockee;
    };
    const Case cases[] = {
        {u" k-1\n"_s, QByteArray("k-1")},
        {u"clé\tà espaces"_s, QByteArray("clé\tà espaces")},
        {u" \n\t"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie.toStdString());
        MemoryKeychain keychain;
        KeychainGuard guard(&keychain);
        ASSERT_TRUE(Keychain::save(u"deepinfra.apikey"_s, "ancienne"));
        Illustration::setApiKey(c.saisie);
        EXPECT_EQ(Keychain::load(u"deepinfra.apikey"_s), c.stockee);
        EXPECT_EQ(Keychain::tousLesComptes().size(), c.stockee ? 1 : 0);
    }
}
