/*
 * Checks the fixed list of Google console links and the view that shows them. The first test walks
 * the list against a table of expected titles, symbols and optional paths. It parses each address,
 * requiring https on a google.com or pagespeed.web.dev host, distinct addresses, and a non-empty
 * detail in every language. The second test builds the view in German, counts rows and separators,
 * and matches each row's tooltip and labels to the list. It then clicks rows while a recording web
 * handler catches the opened addresses.
 */
#include "app/help/LiensView.h"

#include "app/help/LienUtile.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "platform/text/web/Url.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

TEST(LienUtile, FifteenGoogleConsolesInOrderWithTheirPaths)
{
    const QList<LienUtile>& list = liens(FamilleLiens::google);
    struct Row
    {
        const char* titre;
        const char* symbole;
        const char* path; // nullptr: any path
    };
    // Row i is compared with list[i], so this table must keep the list's order exactly.
    const Row rows[] = {
        {"Search Console", "magnifyingglass", "/search-console"},
        {"Google Analytics", "chart.bar.xaxis", nullptr},
        {"Tag Manager", "tag", nullptr},
        {"Google Cloud Console", "cloud", nullptr},
        {"Google Cloud — API", "key", "/apis/credentials"},
        {"Postmaster Tools", "envelope.badge", nullptr},
        {"reCAPTCHA", "checkmark.shield", "/recaptcha/admin"},
        {"Google Business Profile", "storefront", nullptr},
        {"Merchant Center", "bag", nullptr},
        {"Google Ads", "megaphone", nullptr},
        {"AdSense", "dollarsign.circle", nullptr},
        {"PageSpeed Insights", "speedometer", nullptr},
        {"Rich Results Test", "list.bullet.rectangle", "/test/rich-results"},
        {"Firebase", "flame", nullptr},
        {"Google Account", "lock.shield", "/security"},
    };
    // An assertion rather than an expectation, because the loop below indexes list[0] to list[14]
    // and a shorter list would be read past its end.
    ASSERT_EQ(list.size(), 15);
    QSet<QString> addresses;
    for (qsizetype i = 0; i < 15; ++i) {
        SCOPED_TRACE(rows[i].titre);
        const LienUtile& lien = list[i];
        EXPECT_EQ(lien.titre, QString::fromUtf8(rows[i].titre));
        EXPECT_EQ(lien.symbole, QString::fromUtf8(rows[i].symbole));
        const std::optional<Url> url = Url::parse(lien.adresse);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), QStringLiteral("https"));
        // endsWith accepts any google.com subdomain, such as search.google.com or
        // myaccount.google.com; value_or makes an address without a host fail the check instead of
        // dereferencing an empty optional.
        EXPECT_TRUE(url->host().value_or(QString()).endsWith(QLatin1String("google.com"))
                    || url->host() == QStringLiteral("pagespeed.web.dev"));
        if (rows[i].path) {
            EXPECT_EQ(url->path(), QString::fromUtf8(rows[i].path));
        }
        EXPECT_FALSE(addresses.contains(lien.adresse)); // the address is the entry's identity
        addresses.insert(lien.adresse);
        // Every language in language::allCases must have its own detail text, so adding a language
        // means filling it in for all fifteen entries.
        for (const Language language : language::allCases) {
            EXPECT_FALSE(lien.detail.in(language).isEmpty());
        }
    }
    // Index 9 is Google Ads in the table above; the whole LString is compared, so all four
    // translations are checked at once.
    EXPECT_EQ(list[9].detail,
              (LString{QStringLiteral("Campagnes publicitaires"),
                       QStringLiteral("Ad campaigns"),
                       QStringLiteral("Campañas publicitarias"),
                       QStringLiteral("Werbekampagnen")}));
}

TEST(LiensView, FifteenRowsFourteenDividersAndAClickOpensTheConsole)
{
    // The language setting is shared and outlives this test, which is why the detail labels below
    // are compared with the .de text.
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    LiensView view(FamilleLiens::google);
    view.resize(700, 900);
    view.show();
    ASSERT_EQ(view.entrees().size(), 15);
    // Fourteen separators means one between each adjacent pair of the fifteen rows, none before
    // the first or after the last.
    EXPECT_EQ(view.separateurs().size(), 14);
    // Counting by object name as well shows the separators are real child widgets of the view, not
    // only entries in its own list.
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("separateur")).size(), 14);

    const QList<LienUtile>& list = liens(FamilleLiens::google);
    for (qsizetype i = 0; i < 15; ++i) {
        QPushButton* row = view.entrees()[i];
        EXPECT_EQ(row->toolTip(), list[i].adresse);
        // Titles stay as written; details follow the language.
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("titreLabel"))->text(), list[i].titre);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("detailLabel"))->text(), list[i].detail.de);
    }
    EXPECT_EQ(view.entrees()[0]->findChild<QLabel*>(QStringLiteral("detailLabel"))->text(),
              QStringLiteral("Indexierung, Suchanfragen, Crawling-Fehler, Sitemaps"));

    // From here on, every address the view opens is recorded in browser instead of reaching a real
    // browser.
    RecordingWebHandler browser;
    // Anywhere on the row opens it: on the title, and near the right edge by the arrow.
    QPushButton* searchConsole = view.entrees()[0];
    QTest::mouseClick(searchConsole->findChild<QLabel*>(QStringLiteral("titreLabel")), Qt::LeftButton);
    // The second click lands 4 pixels from the right edge, halfway down, where the row's arrow
    // sits, rather than on a label.
    QTest::mouseClick(searchConsole,
                      Qt::LeftButton,
                      {},
                      QPoint(searchConsole->width() - 4, searchConsole->height() / 2));
    // Two clicks give two identical entries: each click opens the address again, with no
    // de-duplication.
    EXPECT_EQ(browser.openedTexts(),
              (QStringList{QStringLiteral("https://search.google.com/search-console"),
                           QStringLiteral("https://search.google.com/search-console")}));
    // Row 14 is the last entry, Google Account, whose address ends in /security.
    QTest::mouseClick(view.entrees()[14], Qt::LeftButton);
    EXPECT_EQ(browser.openedTexts().constLast(), QStringLiteral("https://myaccount.google.com/security"));
}
