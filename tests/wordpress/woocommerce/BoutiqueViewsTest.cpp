/*
 * Drives the real BoutiqueCard and BoutiqueDetailView widgets against a local fake HTTP server
 * that serves the WooCommerce REST paths, then reads back their state, content and child labels.
 * BoutiqueShop stores the site login in an in-memory keychain, sets the French language and
 * registers a canned answer for each of the four reports. A test overrides one answer before
 * building a widget to steer it into a failure. Loading begins when a widget is shown, so each
 * test spins the event loop until the state changes, and screenshots are written only when an
 * environment variable names a folder.
 */
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/secrets/MemoryKeychain.h"
#include "wordpress/WordPress.h"
#include "wordpress/boutique/BoutiqueCard.h"
#include "wordpress/boutique/BoutiqueDetailView.h"

#include <QDir>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct BoutiqueShop
{
    MemoryKeychain keychain;
    // The guard is given this keychain's address, so it is declared after the keychain and is
    // destroyed before it.
    KeychainGuard guard{&keychain};
    FakeHttpServer server;
    // The address is left empty here and filled in by the constructor, once the server has a port.
    Site site{u"Mode"_s, QString(), QString(), QString(), QString(), 0, 200, nullptr};

    BoutiqueShop()
    {
        EXPECT_TRUE(server.listen());
        site.urlString = server.baseUrl().toString();
        site.wpUsername = u"admin"_s;
        WordPress::savePassword(u"secret"_s, site);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // The fixture serves two orders. The first has markup in its first name plus a date, and
        // the second has only an e-mail and is in USD. The totals give processing 2 and on-hold 1,
        // so the card's to-do figure is 3.
        answer(u"reports/sales"_s,
               R"([{"total_sales":"300.00","net_sales":"250.00","total_orders":4,"total_items":6}])");
        answer(
            u"reports/orders/totals"_s,
            R"([{"slug":"processing","name":"Processing","total":2},{"slug":"on-hold","name":"On hold","total":1}])");
        answer(
            u"orders"_s,
            R"([{"id":1,"number":"101","status":"completed","total":"49.90","currency":"EUR","date_created":"2026-01-15T10:30:00","billing":{"first_name":"<b>Ann</b>","last_name":"Lee"}},)"
            R"({"id":2,"number":"102","status":"on-hold","total":"12.00","currency":"USD","billing":{"email":"bob@shop.test"}}])");
        answer(u"reports/top_sellers"_s, R"([{"product_id":11,"quantity":3,"name":"Tee"}])");
    }
    void answer(const QString& path, const QByteArray& body, int status = 200)
    {
        // Tests call this after construction to serve another body or status on one path, and they
        // expect that later answer to be the one served.
        server.on("GET", u"/wp-json/wc/v3/"_s + path, FakeResponse::withStatus(status, body));
    }
    qsizetype requestsTo(const QByteArray& path) const
    {
        // Counts recorded requests to one path under the REST prefix. It is used to prove that a
        // later stage of a load was never requested.
        qsizetype n = 0;
        for (const FakeRequest& request : server.requests()) {
            n += request.path() == "/wp-json/wc/v3/" + path ? 1 : 0;
        }
        return n;
    }
};

void boutiqueSaveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QCoreApplication::processEvents(); // rows built by the last answer show on the next turn of the loop
    QDir().mkpath(folder);
    // Paints the widget once per appearance and saves each image with a -light or -dark suffix.
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        fakes::paintedImage(widget, appearance)
            .save(QDir(folder).filePath(name + (appearance == Appearance::light ? u"-light.png"_s : u"-dark.png"_s)));
    }
}
} // namespace

TEST(BoutiqueCard, LoadsWhenShownAndShowsTheFirstOrders)
{
    BoutiqueShop shop;
    BoutiqueCard card(shop.site);
    card.resize(560, 220);
    card.show();
    // Orders are requested only after the totals succeed, so their arrival marks the end of the
    // card's load. After that, the figures built from the fixture's answers can be checked.
    ASSERT_TRUE(processEventsUntil([&] { return !card.etat().orders.isEmpty(); }));
    const BoutiqueCardContent content = card.content();
    ASSERT_EQ(content.display, BoutiqueCardContent::Display::figures);
    EXPECT_EQ(content.figures[2].value, u"3"_s);
    EXPECT_EQ(content.orderRows.size(), 2);
    const QList<QLabel*> customers = card.findChildren<QLabel*>(u"orderCustomer"_s);
    ASSERT_EQ(customers.size(), 2);
    // The customer label is plain text, so the markup from the billing first name is shown
    // literally, joined to the last name by a space.
    EXPECT_EQ(customers[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(customers[0]->text(), u"<b>Ann</b> Lee"_s);
    boutiqueSaveShot(card, u"boutique-card"_s);
}

TEST(BoutiqueCard, AFailureOnTheTotalsReplacesTheFiguresAndStopsTheLoad)
{
    BoutiqueShop shop;
    // A 401 on the totals ends the load: the stats already received stay in the state, the card
    // shows its error label, and the orders path is never requested.
    shop.answer(u"reports/orders/totals"_s, R"({"code":"x","message":"no","data":{"status":401}})", 401);
    BoutiqueCard card(shop.site);
    card.show();
    ASSERT_TRUE(processEventsUntil([&] { return !card.etat().errorText.isEmpty(); }));
    EXPECT_TRUE(card.etat().stats.has_value()) << "what arrived stays in the state";
    EXPECT_EQ(card.content().display, BoutiqueCardContent::Display::error);
    QLabel* error = card.findChild<QLabel*>(u"boutiqueError"_s);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().startsWith(u"WooCommerce HTTP 401 — "_s));
    EXPECT_EQ(shop.requestsTo("orders"), 0);
}

TEST(BoutiqueDetailView, FirstLoadStopsAtTheFailureAndARefreshKeepsTheFigures)
{
    BoutiqueShop shop;
    // Only the top sellers fail, so the sheet still shows four tiles but hides the sellers
    // section. The error text is the status followed by the body.
    shop.answer(u"reports/top_sellers"_s, "down", 503);
    BoutiqueDetailView sheet(shop.site);
    EXPECT_GE(sheet.minimumWidth(), 560);
    EXPECT_GE(sheet.minimumHeight(), 640);
    sheet.show();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet.loading(); }));
    EXPECT_EQ(sheet.etat().errorText, u"WooCommerce HTTP 503 — down"_s);
    EXPECT_EQ(sheet.content().tiles.size(), 4);
    EXPECT_FALSE(sheet.content().showsSellers);
    EXPECT_TRUE(sheet.findChild<QWidget*>(u"boutiqueRefresh"_s));
    boutiqueSaveShot(sheet, u"boutique-sheet"_s);

    // The refresh fails on the sales report. The call sets loading and clears the previous error
    // immediately. Once it ends, the tiles and the two orders from the first load remain.
    shop.answer(u"reports/sales"_s, "gone", 500);
    sheet.actualiser();
    EXPECT_TRUE(sheet.loading());
    EXPECT_TRUE(sheet.etat().errorText.isEmpty()) << "a refresh clears the previous error";
    ASSERT_TRUE(processEventsUntil([&] { return !sheet.loading(); }));
    EXPECT_EQ(sheet.etat().errorText, u"WooCommerce HTTP 500 — gone"_s);
    EXPECT_EQ(sheet.content().tiles.size(), 4) << "the old figures stay";
    EXPECT_EQ(sheet.etat().orders.size(), 2);
}

TEST(BoutiqueDetailView, ASheetClosedDuringARefreshIsNeverTouched)
{
    BoutiqueShop shop;
    shop.server.on("GET", u"/wp-json/wc/v3/reports/sales"_s, FakeResponse::withStatus(200, "[]"));
    // The sheet is heap-allocated so it can be deleted in the middle of its load, and the QPointer
    // confirms the deletion.
    auto* sheet = new BoutiqueDetailView(shop.site);
    QPointer<BoutiqueDetailView> watch(sheet);
    sheet->show();
    ASSERT_TRUE(processEventsUntil([&] { return shop.server.requestCount() >= 1; }));
    delete sheet;
    EXPECT_FALSE(watch);
    // The load goes on without the sheet; AddressSanitizer reports any touch of it.
    processEventsUntil([&] { return shop.server.requestCount() >= 5; }, std::chrono::milliseconds(2000));
    EXPECT_LE(shop.requestsTo("orders"), 1);
}
