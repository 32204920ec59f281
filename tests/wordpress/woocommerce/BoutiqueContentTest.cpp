/*
 * Checks the pure content builders behind the shop card and detail sheet: monnaie formats an
 * amount in a currency, boutiqueCardContent and boutiqueDetailContent turn a BoutiqueEtat into
 * text, figures and theme tints, and teinteStatut maps an order status to a colour. Each test
 * fills one BoutiqueEtat step by step and rebuilds the content after every change, so later
 * expectations depend on the fields set earlier in the same test.
 */
#include "wordpress/boutique/BoutiqueContent.h"

#include "platform/text/CurrencyFormat.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>
#include <unicode/unum.h>

using namespace Qt::StringLiterals;

namespace
{
// ICU's own output, asked here independently of the code under test.
QString boutiqueTestIcu(double amount, const char* code, const char* locale)
{
    // Formats through ICU's C API rather than through monnaie, so the two sides are computed
    // independently. The currency code is set as a three-unit UTF-16 attribute on a currency
    // formatter for the locale, and any failure along the way leaves status failing, which makes
    // the function return an empty string.
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_CURRENCY, nullptr, 0, locale, nullptr, &status);
    const QString codeText = QString::fromLatin1(code);
    unum_setTextAttribute(format, UNUM_CURRENCY_CODE, reinterpret_cast<const UChar*>(codeText.utf16()), 3, &status);
    UChar buffer[64];
    const int32_t length = unum_formatDouble(format, amount, buffer, 64, nullptr, &status);
    unum_close(format);
    return U_SUCCESS(status) ? QString(reinterpret_cast<const QChar*>(buffer), length) : QString();
}
} // namespace

TEST(Monnaie, IsIcusCurrencyFormatOrTheTwoDecimalsForm)
{
    // Four languages times two codes gives eight cases. Each must equal ICU's text and also be
    // non-empty, because both sides failing to an empty string would still compare equal.
    const std::pair<Language, const char*> languages[] = {{Language::fr, "fr"},
                                                          {Language::en, "en"},
                                                          {Language::es, "es"},
                                                          {Language::de, "de"}};
    for (const auto& [language, locale] : languages) {
        for (const char* code : {"EUR", "USD"}) {
            SCOPED_TRACE(std::string(locale) + " " + code);
            const QString text = monnaie(1234.5, QString::fromLatin1(code), language);
            EXPECT_EQ(text, boutiqueTestIcu(1234.5, code, locale));
            EXPECT_FALSE(text.isEmpty());
        }
    }
    // A recognised code goes through the locale formatter, and French uses a comma, so 12.5 shows
    // as 12,50. A four-letter code or an empty one falls back to the plain form: two decimals with
    // a point, a space, then the code as given, which leaves a trailing space when the code is
    // empty.
    EXPECT_TRUE(monnaie(12.5, u"EUR"_s, Language::fr).contains(u"12,50"_s));
    EXPECT_EQ(monnaie(12.5, u"EURO"_s, Language::fr), u"12.50 EURO"_s);
    EXPECT_EQ(monnaie(12.5, QString(), Language::de), u"12.50 "_s);
}

TEST(BoutiqueContent, CardShowsErrorFirstThenFiguresOrProgress)
{
    // A default state, with no stats, totals or error, shows the loading display.
    BoutiqueEtat etat;
    EXPECT_EQ(boutiqueCardContent(etat, Language::fr).display, BoutiqueCardContent::Display::loading);

    // The figures below read these values as net sales 250 shown in EUR, 4 orders, and an average
    // of 250 / 4 = 62.5 per order.
    etat.stats = WooStats{300, 250, 4, 6};
    // Only exact lowercase slugs count toward the to-do figure: processing 2 plus on-hold 1 gives
    // 3, the capitalised Processing entry with 5 is ignored, and a non-zero count takes the amber
    // tint.
    etat.totals = {{u"processing"_s, u"Processing"_s, 2},
                   {u"on-hold"_s, u"On hold"_s, 1},
                   {u"Processing"_s, u"P"_s, 5}};
    // Four orders are added but the card lists only three rows. Each row keeps its order's own
    // currency, USD, while the shop figures stay in EUR.
    for (int i = 1; i <= 4; ++i) {
        etat.orders.append(WooOrder{i, QString::number(i), u"completed"_s, u"10"_s, u"USD"_s, std::nullopt, u"Ann"_s});
    }
    BoutiqueCardContent card = boutiqueCardContent(etat, Language::fr);
    ASSERT_EQ(card.display, BoutiqueCardContent::Display::figures);
    ASSERT_EQ(card.figures.size(), 4);
    EXPECT_EQ(card.title, u"Boutique"_s);
    EXPECT_EQ(card.detailButton, u"Détail de la boutique"_s);
    EXPECT_EQ(card.figures[0].value, monnaie(250, u"EUR"_s, Language::fr));
    EXPECT_EQ(card.figures[1].value, u"4"_s);
    EXPECT_EQ(card.figures[2].title, u"À traiter"_s);
    EXPECT_EQ(card.figures[2].value, u"3"_s);
    EXPECT_EQ(card.figures[2].tint, Theme::amber());
    EXPECT_EQ(card.figures[3].value, monnaie(62.5, u"EUR"_s, Language::fr));
    EXPECT_EQ(card.figures[3].tint, Theme::horizon());
    EXPECT_EQ(card.orderRows.size(), 3);
    EXPECT_EQ(card.orderRows[0].amount, monnaie(10, u"USD"_s, Language::fr));

    // With empty stats and only a completed total, the to-do count is 0 with the ok tint, and the
    // average shows a dash instead of dividing by zero orders.
    etat.stats = WooStats{};
    etat.totals = {{u"completed"_s, u"Completed"_s, 9}};
    card = boutiqueCardContent(etat, Language::fr);
    EXPECT_EQ(card.figures[1].value, u"0"_s);
    EXPECT_EQ(card.figures[2].value, u"0"_s);
    EXPECT_EQ(card.figures[2].tint, Theme::ok());
    EXPECT_EQ(card.figures[3].value, u"—"_s);

    // An error takes priority over any figures the state holds, and the figures list comes back
    // empty.
    etat.errorText = u"WooCommerce HTTP 401 — "_s;
    card = boutiqueCardContent(etat, Language::fr);
    EXPECT_EQ(card.display, BoutiqueCardContent::Display::error);
    EXPECT_TRUE(card.figures.isEmpty());
}

TEST(BoutiqueContent, SheetSectionsRowsAndTints)
{
    BoutiqueEtat etat;
    // Even with an empty state, the header is built from the localised word and the site name, and
    // the sheet gives the French no-orders text.
    BoutiqueDetailContent sheet = boutiqueDetailContent(u"Mode"_s, etat, true, Language::fr);
    EXPECT_EQ(sheet.header, u"Boutique — Mode"_s);
    EXPECT_TRUE(sheet.tiles.isEmpty());
    EXPECT_FALSE(sheet.showsStatuses);
    EXPECT_FALSE(sheet.showsSellers);
    EXPECT_EQ(sheet.noOrders, u"Aucune commande."_s);

    // The tiles show 0 orders, 7 items and a dash for the average, since there are no orders. The
    // status section shows because totals exist, but it has no rows because every total is 0.
    etat.stats = WooStats{0, 0, 0, 7};
    etat.totals = {{u"processing"_s, u"Processing"_s, 0}, {u"completed"_s, u"Completed"_s, 0}};
    etat.sellers = {{11, 3, u"Tee"_s}};
    // A total of abc does not parse and is formatted as 0 in the order's currency, and the
    // refunded status gives the secondary-text dot.
    etat.orders = {WooOrder{1, u"1"_s, u"refunded"_s, u"abc"_s, u"USD"_s, std::nullopt, u"Ann"_s}};
    sheet = boutiqueDetailContent(u"Mode"_s, etat, false, Language::de);
    ASSERT_EQ(sheet.tiles.size(), 4);
    EXPECT_EQ(sheet.tiles[1].value, u"0"_s);
    EXPECT_EQ(sheet.tiles[2].value, u"7"_s);
    EXPECT_EQ(sheet.tiles[3].value, u"—"_s);
    EXPECT_EQ(sheet.tiles[3].tint, Theme::amber());
    EXPECT_TRUE(sheet.showsStatuses);
    EXPECT_TRUE(sheet.statusRows.isEmpty()) << "the section title alone";
    ASSERT_EQ(sheet.sellerRows.size(), 1);
    EXPECT_EQ(sheet.sellerRows[0].quantity, u"3 verkauft"_s);
    EXPECT_TRUE(sheet.noOrders.isEmpty());
    ASSERT_EQ(sheet.orderRows.size(), 1);
    EXPECT_EQ(sheet.orderRows[0].dot, Theme::secondaryText());
    EXPECT_EQ(sheet.orderRows[0].amount, monnaie(0, u"USD"_s, Language::de));
    EXPECT_EQ(sheet.header, u"Shop — Mode"_s);
}

TEST(BoutiqueContent, StatusColoursFollowTheClientsTokens)
{
    // Each status maps to one theme colour. The full table, including unknown and capitalised
    // values, is pinned in the Woo tests through Woo::statusTint.
    EXPECT_EQ(teinteStatut(u"completed"_s), Theme::ok());
    EXPECT_EQ(teinteStatut(u"processing"_s), Theme::sky());
    EXPECT_EQ(teinteStatut(u"pending"_s), Theme::amber());
    EXPECT_EQ(teinteStatut(u"failed"_s), Theme::down());
    EXPECT_EQ(teinteStatut(u"refunded"_s), Theme::secondaryText());
}
