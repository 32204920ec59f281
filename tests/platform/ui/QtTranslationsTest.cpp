/*
 * Checks that use() loads Qt's catalogue for a language and reports whether one was found, and
 * that Qt's own strings follow the language in use.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(QtTranslations, ALanguageWithoutACatalogueLeavesQtsEnglish)
{
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel");
    };
    EXPECT_TRUE(qttranslations::use(u"de"_s));
    EXPECT_EQ(qttranslations::inUse(), u"de"_s);
    EXPECT_EQ(cancel(), u"Abbrechen"_s);
    // A failed use() also drops the previous catalogue: nothing is in use and Qt's English
    // returns.
    EXPECT_FALSE(qttranslations::use(u"xx"_s)); // as on a system without Qt's translations
    EXPECT_EQ(qttranslations::inUse(), QString());
    EXPECT_EQ(cancel(), u"Cancel"_s);
    EXPECT_TRUE(qttranslations::use(u"fr"_s));
    EXPECT_EQ(cancel(), u"Annuler"_s);
    // English has no catalogue, so use() reports false, yet Qt's English is shown.
    EXPECT_FALSE(qttranslations::use(u"en"_s));
    EXPECT_EQ(cancel(), u"Cancel"_s);
}
