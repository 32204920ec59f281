/*
 * Follows a LiveQuery of books over 50 pages, sorted by title, through a chain of edits to its
 * context. After each step it checks the running count of changed signals and the titles in the
 * results.
 */
#include "platform/store/LiveQuery.h"

#include "TestModels.h"
#include "fakes/QtPrinters.h"
#include "platform/store/Store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(LiveQuery, FollowsSavesAndRemovalsOfItsModelOnly)
{
    auto opened = store::Store::open(store::Store::inMemory(), testSchema());
    ASSERT_TRUE(opened.ok());
    store::ModelContext& context = opened.value()->mainContext();
    addBook(context, QStringLiteral("b"), nullptr, 300);
    Book* small = addBook(context, QStringLiteral("a"), nullptr, 10);
    ASSERT_TRUE(context.save().ok());

    // At first only b, with 300 pages, passes the filter; a has 10.
    store::LiveQuery<Book> longBooks(
        context,
        store::Query<Book>().where(&Book::pages, store::Op::greater, qint64(50)).sortBy(&Book::title));
    QSignalSpy changed(&longBooks, &store::LiveQueryBase::changed);
    EXPECT_EQ(titles(longBooks.results()), QStringList{QStringLiteral("b")});

    // Steps run in order on shared state, and the signal counts are running totals, not counts per
    // step.
    const struct
    {
        const char* step;
        std::function<void()> act;
        int signals;
        QStringList expected;
    } steps[] = {
        {"unsaved insert: nothing reported yet",
         [&] { addBook(context, QStringLiteral("c"), nullptr, 90); },
         0,
         {QStringLiteral("b")}},
        {"its save", [&] { ASSERT_TRUE(context.save().ok()); }, 1, {QStringLiteral("b"), QStringLiteral("c")}},
        {"another model's save",
         [&] {
             context.insert(std::make_unique<Shelf>());
             // A Shelf save leaves the count at 1, so saves of other models are not reported.
             ASSERT_TRUE(context.save().ok());
         },
         1,
         {QStringLiteral("b"), QStringLiteral("c")}},
        {"a change that enters the filter",
         [&] {
             // a goes from 10 to 500 pages, enters the filter and sorts ahead of b.
             small->pages = 500;
             ASSERT_TRUE(context.save().ok());
         },
         2,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a removal, before any save", [&] { context.remove(*small); }, 3, {QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        // The last step reaches 3 without any save, so a removal is reported at once.
        EXPECT_EQ(changed.size(), s.signals);
        EXPECT_EQ(titles(longBooks.results()), s.expected);
    }
}
