#include "platform/store/ModelContext.h"

#include "TestModels.h"
#include "fakes/QtPrinters.h"
#include "platform/store/Store.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using store::Op;
using store::Query;

namespace
{
// EXPECT is used because gtest's fatal assertions work only in functions returning void. On
// failure the result is nullptr, and callers stop on that with ASSERT_TRUE.
std::unique_ptr<store::Store> openTestStore(const QString& path = store::Store::inMemory())
{
    auto opened = store::Store::open(path, testSchema());
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// Counts rows straight from the file with SQL, bypassing the context, so a test sees only what
// saves wrote. The where text is pasted in as given: "ZBOOK" with "ZTITLE = 'kept'" runs SELECT
// count(*) FROM ZBOOK WHERE ZTITLE = 'kept'. A failed query returns -1, which matches no expected
// count.
qint64 rowCount(store::Store& store, const QString& table, const QString& where = QString())
{
    auto rows = store.select(QStringLiteral("SELECT count(*) FROM ") + table
                             + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    EXPECT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
    return rows.ok() ? rows->first().first().toLongLong() : -1;
}

// The context hands readings back as shared_ptr, and a holder keeps the object alive, which later
// tests watch with weak_ptr.
std::shared_ptr<Reading> addReading(store::ModelContext& context, Book* book, const QDateTime& date, qint64 minutes)
{
    auto reading = context.insert(std::make_unique<Reading>());
    reading->book = book;
    reading->date = date;
    reading->minutes = minutes;
    return reading;
}

// A fixed UTC time, so dates and day offsets do not depend on the local time zone.
const QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
} // namespace

TEST(ModelContext, FetchSeesUnsavedInsertsInInsertionOrderAsTheSameObjects)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openTestStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        Book* c = addBook(context, QStringLiteral("c"), nullptr, 300);
        Book* a = addBook(context, QStringLiteral("a"), nullptr, 5);
        Book* b = addBook(context, QStringLiteral("b"), nullptr, 200);
        // Ids exist before any save and grow with each insert: c's is above 0 and below a's.
        EXPECT_GT(c->persistentId(), 0);
        EXPECT_LT(c->persistentId(), a->persistentId());
        // With no sort, fetch keeps insertion order c, a, b. A filter keeps that order too, so
        // pages over 100 gives c (300) then b (200). Sorting by pages descending with a limit of 2
        // also gives c, b.
        EXPECT_EQ(context.fetch<Book>(), (QList<Book*>{c, a, b}));
        EXPECT_EQ(context.fetch(Query<Book>().sortBy(&Book::title)), (QList<Book*>{a, b, c}));
        EXPECT_EQ(context.fetch(Query<Book>().where(&Book::pages, Op::greater, 100)), (QList<Book*>{c, b}));
        EXPECT_EQ(context.fetch(Query<Book>().sortBy(&Book::pages, store::Order::descending).limit(2)),
                  (QList<Book*>{c, b}));
        ASSERT_TRUE(context.save().ok());
        // After the save, the same objects come back in the same order.
        EXPECT_EQ(context.fetch<Book>(), (QList<Book*>{c, a, b}));
    }
    auto store = openTestStore(path);
    ASSERT_TRUE(store);
    // Reopened from the file, the stored order is still c, a, b.
    EXPECT_EQ(titles(store->mainContext().fetch<Book>()), (QStringList{"c", "a", "b"}));
    // A new insert after reopening comes after the stored rows.
    Book* d = addBook(store->mainContext(), QStringLiteral("d"));
    EXPECT_EQ(titles(store->mainContext().fetch<Book>()), (QStringList{"c", "a", "b", "d"}));
    // d gets an id above b, the last stored row, so insertion order survives reopening.
    EXPECT_GT(d->persistentId(), store->mainContext().fetch<Book>()[2]->persistentId());
}

TEST(ModelContext, DeletedObjectStaysReadableAndLeavesFetchesAndTheFile)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Book* saved = addBook(context, QStringLiteral("saved"));
    Book* kept = addBook(context, QStringLiteral("kept"));
    ASSERT_TRUE(context.save().ok());
    Book* neverSaved = addBook(context, QStringLiteral("never saved"));

    // One saved and one never-saved object are removed; both leave every fetch at once and stay
    // readable.
    context.remove(*saved);
    context.remove(*neverSaved);
    EXPECT_EQ(context.fetch<Book>(), QList<Book*>{kept});
    EXPECT_TRUE(saved->isDeleted());
    EXPECT_TRUE(neverSaved->isDeleted());
    EXPECT_EQ(saved->title, QStringLiteral("saved"));
    // Nothing reaches the file before the save: saved and kept are still there, and never saved
    // was never written.
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 2); // deleted from the file at the save
    EXPECT_TRUE(context.hasChanges());

    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK"), QStringLiteral("ZTITLE = 'kept'")), 1);
    EXPECT_EQ(saved->title, QStringLiteral("saved"));
    EXPECT_FALSE(context.hasChanges());
    // Removing an object whose deletion has already been saved records no change.
    context.remove(*saved); // a second delete does nothing
    EXPECT_FALSE(context.hasChanges());
}

TEST(ModelContext, DeleteRulesCascadeThroughChainsAndNullifyReferences)
{
    QTemporaryDir folder;
    auto store = openTestStore(folder.filePath(QStringLiteral("Varnetholm.store")));
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Shelf* doomed = context.insert(std::make_unique<Shelf>());
    Shelf* other = context.insert(std::make_unique<Shelf>());
    Book* first = addBook(context, QStringLiteral("first"), doomed);
    Book* second = addBook(context, QStringLiteral("second"), doomed);
    Book* survivor = addBook(context, QStringLiteral("survivor"), other);
    for (int day = 0; day < 3; ++day) {
        addReading(context, first, start.addDays(day), 10);
        addReading(context, second, start.addDays(day), 20);
        addReading(context, survivor, start.addDays(day), 30);
    }
    Loan* loan = context.insert(std::make_unique<Loan>());
    loan->borrower = QStringLiteral("Ana");
    loan->book = first;
    ASSERT_TRUE(context.save().ok());

    // One reading of the doomed shelf is held in memory, the others stay in the file only.
    const auto held = context.fetch(Query<Reading>().where(&Reading::book, first).limit(1));
    // Only this one reading is loaded, yet the cascade must also reach the readings left in the
    // file.
    ASSERT_EQ(held.size(), 1);

    QSignalSpy changed(&context, &store::ModelContext::changed);
    // The whole cascade emits a single changed signal at the remove, before any save, naming
    // Shelf, Book, Loan and Reading.
    context.remove(*doomed);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toStringList(), (QStringList{"Shelf", "Book", "Loan", "Reading"}));
    EXPECT_TRUE(first->isDeleted());
    EXPECT_TRUE(second->isDeleted());
    EXPECT_TRUE(held[0]->isDeleted());
    // The loan is kept with its book reference cleared, rather than being removed.
    EXPECT_EQ(loan->book, nullptr);
    EXPECT_EQ(context.fetch<Book>(), QList<Book*>{survivor});
    // Before the save, the rows of the deleted books are out of every fetch already.
    EXPECT_TRUE(context.fetch(Query<Reading>().where(&Reading::book, second)).isEmpty());
    // Of the nine readings, only survivor's three are left in fetches.
    EXPECT_EQ(context.fetch<Reading>().size(), 3);

    ASSERT_TRUE(context.save().ok());
    // After the save the file matches memory: one shelf, one book, survivor's three readings and
    // the loan with a null book.
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZSHELF")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 3);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING"), QStringLiteral("ZBOOK = %1").arg(survivor->persistentId())),
              3);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZLOAN"), QStringLiteral("ZBOOK IS NULL")), 1);
}

TEST(ModelContext, RefusedSaveKeepsEveryPendingChangeForTheNextSave)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Book* edited = addBook(context, QStringLiteral("before"));
    Book* removed = addBook(context, QStringLiteral("removed"));
    ASSERT_TRUE(context.save().ok());

    edited->title = QStringLiteral("after");
    context.remove(*removed);
    addBook(context, QStringLiteral("inserted"));
    auto reading = addReading(context, edited, start, 5);
    // The spy starts after the remove above, which already emitted its own signal, so only save
    // signals are counted here.
    QSignalSpy changed(&context, &store::ModelContext::changed);

    ASSERT_TRUE(store->exec(QStringLiteral("PRAGMA query_only = ON")).ok());
    const auto refused = context.save();
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.errorMessage().contains(QLatin1String("readonly"))) << refused.errorMessage().toStdString();
    // The refused save drops nothing: changes stay pending, no signal is sent, and the file still
    // holds the old title, both books and no reading.
    EXPECT_TRUE(context.hasChanges());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK"), QStringLiteral("ZTITLE = 'before'")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 2);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 0);

    ASSERT_TRUE(store->exec(QStringLiteral("PRAGMA query_only = OFF")).ok());
    // The next save writes the same pending edit, removal, insert and reading, with one signal.
    ASSERT_TRUE(context.save().ok());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK"), QStringLiteral("ZTITLE = 'after'")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK"), QStringLiteral("ZTITLE = 'removed'")), 0);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK"), QStringLiteral("ZTITLE = 'inserted'")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 1);
}

TEST(ModelContext, ChangesAreMeasuredAgainstTheLastSavedImage)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    EXPECT_FALSE(context.hasChanges());
    Book* book = addBook(context, QStringLiteral("title"));
    EXPECT_TRUE(context.hasChanges());
    ASSERT_TRUE(context.save().ok());
    // hasChanges compares against what the last save wrote, so it is false again right after the
    // save.
    EXPECT_FALSE(context.hasChanges());

    struct Edit
    {
        const char* name;
        std::function<void(Book&)> apply;
        std::function<void(Book&)> undo;
        bool persisted;
    };
    // The shelf is saved first, so the reference edit below points to a stored object and is the
    // only change.
    Shelf* shelf = context.insert(std::make_unique<Shelf>());
    ASSERT_TRUE(context.save().ok());
    // Each edit is undone before the check, and an edit undone by hand counts as no change. An
    // empty QByteArray differs from an unset cover. transientCounter is never persisted, so
    // changing it never shows.
    const Edit edits[] = {
        {"text",
         [](Book& b) { b.title = QStringLiteral("other"); },
         [](Book& b) { b.title = QStringLiteral("title"); },
         true},
        {"optional date", [](Book& b) { b.readAt = start; }, [](Book& b) { b.readAt.reset(); }, true},
        {"empty blob versus none", [](Book& b) { b.cover = QByteArray(); }, [](Book& b) { b.cover.reset(); }, true},
        {"reference", [shelf](Book& b) { b.shelf = shelf; }, [](Book& b) { b.shelf = nullptr; }, true},
        {"member that is not persisted",
         [](Book& b) { b.transientCounter = 7; },
         [](Book& b) { b.transientCounter = 0; },
         false},
    };
    QSignalSpy changed(&context, &store::ModelContext::changed);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(*book);
        EXPECT_EQ(context.hasChanges(), edit.persisted);
        edit.undo(*book);
        EXPECT_FALSE(context.hasChanges());
        // A save with nothing to write writes nothing and announces nothing.
        ASSERT_TRUE(context.save().ok());
        // A save with nothing to write leaves the spy empty across all five edits.
        EXPECT_TRUE(changed.isEmpty());
    }
}

TEST(ModelContext, ChangedNamesTheTouchedTypesInSchemaOrderAfterEachSave)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    QSignalSpy changed(&context, &store::ModelContext::changed);
    Book* book = addBook(context, QStringLiteral("b"));
    Shelf* shelf = context.insert(std::make_unique<Shelf>());
    // Inserts and edits emit nothing until a save; removal is the exception shown below.
    EXPECT_TRUE(changed.isEmpty()); // inserting is no save
    ASSERT_TRUE(context.save().ok());
    ASSERT_EQ(changed.size(), 1);
    // Book was inserted first, yet Shelf comes first, following schema order.
    EXPECT_EQ(changed.takeFirst()[0].toStringList(), (QStringList{"Shelf", "Book"}));

    shelf->label = QStringLiteral("top");
    ASSERT_TRUE(context.save().ok());
    ASSERT_EQ(changed.size(), 1);
    // Only the shelf's label changed, so only Shelf is named.
    EXPECT_EQ(changed.takeFirst()[0].toStringList(), QStringList{"Shelf"});

    context.remove(*book);
    ASSERT_EQ(changed.size(), 1);
    // A remove emits at once, without a save; Reading is named even though this book has no
    // readings.
    EXPECT_EQ(changed.takeFirst()[0].toStringList(), (QStringList{"Book", "Reading"}));
}

TEST(ModelContext, ReferenceSetLaterToADeletedObjectFollowsItsRuleAtTheSave)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Book* gone = addBook(context, QStringLiteral("gone"));
    ASSERT_TRUE(context.save().ok());
    context.remove(*gone);

    // As when a check finishes after the user deleted the site it measured.
    auto late = addReading(context, gone, start, 3);
    Loan* loan = context.insert(std::make_unique<Loan>());
    loan->book = gone;
    // At the save, the delete rules apply to references set after the remove. The reading is
    // deleted, and the loan's reference is cleared, so of the three only the loan reaches the
    // file.
    ASSERT_TRUE(context.save().ok());
    EXPECT_TRUE(late->isDeleted());
    EXPECT_EQ(loan->book, nullptr);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 0);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZLOAN"), QStringLiteral("ZBOOK IS NULL")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 0);
}

TEST(ModelContext, ReferenceToAnObjectOutsideTheStoreRefusesTheSave)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    // A Book on the stack that was never inserted into the context.
    Book stray;
    Loan* loan = context.insert(std::make_unique<Loan>());
    loan->book = &stray;
    const auto refused = context.save();
    ASSERT_FALSE(refused.ok());
    // The error names the field holding the reference, Loan.book. Nothing is written and the
    // insert stays pending.
    EXPECT_TRUE(refused.errorMessage().contains(QLatin1String("Loan.book"))) << refused.errorMessage().toStdString();
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZLOAN")), 0);
    // Clearing the reference is enough for the same pending insert to save.
    loan->book = nullptr;
    EXPECT_TRUE(context.save().ok());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZLOAN")), 1);
}

TEST(ModelContext, RowsLoadedOnDemandAreReadByConditionsAndLiveWhileHeld)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openTestStore(path);
        ASSERT_TRUE(store);
        Book* first = addBook(store->mainContext(), QStringLiteral("first"));
        Book* second = addBook(store->mainContext(), QStringLiteral("second"));
        for (int day = 0; day < 10; ++day) {
            addReading(store->mainContext(), first, start.addDays(day), day);
            addReading(store->mainContext(), second, start.addDays(day), 100 + day);
        }
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    auto store = openTestStore(path);
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    // Only the first book is loaded after reopening; its readings come from the file on demand.
    Book* first = context.fetch(Query<Book>().where(&Book::title, Op::equal, QStringLiteral("first"))).value(0);
    ASSERT_TRUE(first);

    // Readings of first from day 3 up to but not including day 6, newest first. Each minutes value
    // equals its day, so the file alone gives 5, 4, 3.
    const auto inRange = [&] {
        QList<qint64> minutes;
        for (const auto& reading : context.fetch(Query<Reading>()
                                                     .where(&Reading::book, first)
                                                     .where(&Reading::date, Op::greaterOrEqual, start.addDays(3))
                                                     .where(&Reading::date, Op::less, start.addDays(6))
                                                     .sortBy(&Reading::date, store::Order::descending))) {
            minutes.append(reading->minutes);
        }
        return minutes;
    };
    EXPECT_EQ(inRange(), (QList<qint64>{5, 4, 3}));

    auto held = context.fetch(Query<Reading>().where(&Reading::book, first).where(&Reading::minutes, Op::equal, 4));
    ASSERT_EQ(held.size(), 1);
    // The weak_ptr watches the held reading without keeping it alive.
    std::weak_ptr<Reading> watch = held[0];
    // Memory is the truth for an object it holds: an unsaved change moves it out of the range...
    held[0]->date = start.addDays(30);
    // ...and an unsaved insert comes in.
    auto added = addReading(context, first, start.addDays(4).addSecs(60), 44);
    // The held reading, moved to day 30, leaves the range. The unsaved one, at day 4 plus a
    // minute, sorts between days 5 and 3, giving 5, 44, 3.
    EXPECT_EQ(inRange(), (QList<qint64>{5, 44, 3}));
    // A fetch by condition returns the held object itself, not a second copy read from the file.
    EXPECT_EQ(context.fetch(Query<Reading>().where(&Reading::minutes, Op::equal, 4)).value(0), held[0]);

    // Saved and let go, a row read on demand is freed.
    ASSERT_TRUE(context.save().ok());
    held.clear();
    // Once saved and no longer held, the reading is freed, so the context does not keep it alive;
    // the range, now read from the file, is unchanged.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(inRange(), (QList<qint64>{5, 44, 3}));
}

TEST(ModelContext, PruneDeletesStoredRowsAndMatchingUnsavedInsertsAtOnce)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Book* book = addBook(context, QStringLiteral("b"));
    for (int day = 0; day < 10; ++day) {
        // Readings on days 0 to -9, each with a minutes value equal to how many days back it lies.
        addReading(context, book, start.addDays(-day), day);
    }
    ASSERT_TRUE(context.save().ok());
    auto heldOld = context.fetch(Query<Reading>().where(&Reading::minutes, Op::equal, 8)).value(0);
    auto heldRecent = context.fetch(Query<Reading>().where(&Reading::minutes, Op::equal, 1)).value(0);
    ASSERT_TRUE(heldOld && heldRecent);
    // An unsaved reading 20 days back, which the prune condition also selects.
    auto unsavedOld = addReading(context, book, start.addDays(-20), 20);

    QSignalSpy changed(&context, &store::ModelContext::changed);
    // Prune writes to the file at once, without a save. Dates before day -5 are days -6 to -9; day
    // -5 itself stays because less is strict.
    const auto pruned = context.prune(Query<Reading>().where(&Reading::date, Op::less, start.addDays(-5)));
    ASSERT_TRUE(pruned.ok()) << pruned.errorMessage().toStdString();
    // The count covers stored rows only: 4, leaving out the unsaved insert that is also deleted.
    EXPECT_EQ(*pruned, 4); // days 6 to 9
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 6);
    // Held objects are marked deleted by the prune: heldOld at day -8, but not heldRecent at day
    // -1.
    EXPECT_TRUE(heldOld->isDeleted());
    EXPECT_TRUE(unsavedOld->isDeleted());
    EXPECT_FALSE(heldRecent->isDeleted());
    EXPECT_FALSE(context.hasChanges()); // the unsaved insert is gone with them
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toStringList(), QStringList{"Reading"});
    EXPECT_EQ(context.fetch<Reading>().size(), 6);

    // A query with a filter closure is refused, and the file keeps its 6 rows.
    const auto filtered = context.prune(Query<Reading>().filter([](const Reading&) { return true; }));
    EXPECT_FALSE(filtered.ok());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 6);
}

TEST(ModelContext, PruneOfSeveralQueriesDeletesWhatAnyOfThemSelectsInOneGo)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Book* first = addBook(context, QStringLiteral("first"));
    Book* second = addBook(context, QStringLiteral("second"));
    for (int day = 0; day < 10; ++day) {
        addReading(context, first, start.addDays(-day), day);
        addReading(context, second, start.addDays(-day), 100 + day);
    }
    ASSERT_TRUE(context.save().ok());
    auto heldOld = context.fetch(Query<Reading>().where(&Reading::minutes, Op::equal, 108)).value(0);
    auto heldKept = context.fetch(Query<Reading>().where(&Reading::minutes, Op::equal, 107)).value(0);
    ASSERT_TRUE(heldOld && heldKept);
    auto unsavedOld = addReading(context, first, start.addDays(-20), 20);
    QSignalSpy changed(&context, &store::ModelContext::changed);

    // Checked before anything is deleted: one query that cannot be pruned refuses the whole list.
    const auto refused = context.prune(QList<Query<Reading>>{
        Query<Reading>().where(&Reading::book, first).where(&Reading::date, Op::less, start.addDays(-5)),
        Query<Reading>().filter([](const Reading&) { return true; }),
    });
    EXPECT_FALSE(refused.ok());
    // All 20 stored rows remain and the unsaved insert is untouched, since the refusal came before
    // any deletion.
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 20);
    EXPECT_FALSE(unsavedOld->isDeleted());

    // An empty list prunes nothing, returns 0 and emits no signal.
    const auto nothing = context.prune(QList<Query<Reading>>{});
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(*nothing, 0);
    EXPECT_EQ(changed.size(), 0);

    // first loses days -6 to -9 (4) and second loses days -8 and -9 (2), 6 in all, leaving 20 - 6
    // = 14 rows; first's unsaved reading 20 days back goes too.
    const auto pruned = context.prune(QList<Query<Reading>>{
        Query<Reading>().where(&Reading::book, first).where(&Reading::date, Op::less, start.addDays(-5)),
        Query<Reading>().where(&Reading::book, second).where(&Reading::date, Op::less, start.addDays(-7)),
    });
    ASSERT_TRUE(pruned.ok()) << pruned.errorMessage().toStdString();
    EXPECT_EQ(*pruned, 6); // days 6 to 9 of the first, 8 and 9 of the second
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZREADING")), 14);
    // heldOld, minutes 108, is second's day -8 and goes. heldKept, 107, is day -7, which is not
    // before day -7, so it stays.
    EXPECT_TRUE(heldOld->isDeleted());
    EXPECT_FALSE(heldKept->isDeleted());
    EXPECT_TRUE(unsavedOld->isDeleted());
    EXPECT_FALSE(context.hasChanges());
    // The whole prune of several queries emits one signal.
    EXPECT_EQ(changed.size(), 1);
    // first keeps days 0 to -5, which is 6 readings, and second keeps days 0 to -7, which is 8.
    EXPECT_EQ(context.fetch(Query<Reading>().where(&Reading::book, first)).size(), 6);
    EXPECT_EQ(context.fetch(Query<Reading>().where(&Reading::book, second)).size(), 8);
}

TEST(ModelContext, ObjectsReachedOnlyThroughReferencesAreSavedWhenChanged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openTestStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        Shelf* shelf = context.insert(std::make_unique<Shelf>());
        shelf->label = QStringLiteral("top");
        Book* lent = addBook(context, QStringLiteral("lent"), shelf);
        Book* other = addBook(context, QStringLiteral("other"), shelf);
        Loan* loan = context.insert(std::make_unique<Loan>());
        loan->book = lent;
        Loan* second = context.insert(std::make_unique<Loan>());
        second->book = other;
        ASSERT_TRUE(context.save().ok());
    }
    {
        auto store = openTestStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        EXPECT_FALSE(context.hasChanges());
        // One loan is fetched; the shelf is reached from it through two references.
        const QList<Loan*> loans = context.fetch(Query<Loan>().limit(1));
        ASSERT_EQ(loans.size(), 1);
        // The shelf was never fetched directly, yet hasChanges finds its change and the save
        // writes it.
        loans[0]->book->shelf->label = QStringLiteral("bottom");
        EXPECT_TRUE(context.hasChanges());
        // Deleting a book clears the reference of the other loan, which was never handed out.
        const QList<Book*> other = context.fetch(Query<Book>().where(&Book::title, Op::equal, QStringLiteral("other")));
        ASSERT_EQ(other.size(), 1);
        // The second loan was never loaded, yet the save clears its reference to other in the
        // file.
        context.remove(*other[0]);
        ASSERT_TRUE(context.save().ok());
        EXPECT_FALSE(context.hasChanges());
    }
    auto store = openTestStore(path);
    ASSERT_TRUE(store);
    // After reopening, the label is bottom, one book is left and one loan has a null book.
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZSHELF"), QStringLiteral("ZLABEL = 'bottom'")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 1);
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZLOAN"), QStringLiteral("ZBOOK IS NULL")), 1);
}

TEST(ModelContext, LimitedSortedFetchOfAHistoryAgreesWithTheFullSortDespitePendingChanges)
{
    auto opened = store::Store::open(store::Store::inMemory(), testSchema());
    ASSERT_TRUE(opened.ok());
    store::ModelContext& context = opened.value()->mainContext();
    Book* book = context.insert(std::make_unique<Book>());
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // 40 readings in pairs sharing a minute: reading i is i / 2 minutes past start with minutes i,
    // so 38 and 39 share the newest date.
    for (int i = 0; i < 40; ++i) {
        // Pairs of equal dates: ties keep insertion order.
        addReading(context, book, start.addSecs(60 * (i / 2)), i);
    }
    ASSERT_TRUE(context.save().ok());

    const auto newest = [&context, book](qsizetype limit) {
        auto query = Query<Reading>().where(&Reading::book, book).sortBy(&Reading::date, store::Order::descending);
        if (limit >= 0) {
            query.limit(limit);
        }
        QList<qint64> minutes;
        for (const auto& reading : context.fetch(query)) {
            minutes.append(reading->minutes);
        }
        return minutes;
    };
    // Descending by date with ties in insertion order: 38 and 39 at minute 19, 36 and 37 at minute
    // 18, then 34.
    EXPECT_EQ(newest(5), (QList<qint64>{38, 39, 36, 37, 34}));

    // Held in memory and changed or deleted without a save: the file alone would answer otherwise.
    const auto oldest = context.fetch(Query<Reading>().where(&Reading::minutes, store::Op::equal, qint64(0)));
    ASSERT_EQ(oldest.size(), 1);
    // The reading with minutes 0 moves a day ahead and becomes the newest, and 38, 39 and 37 are
    // removed, all without a save.
    oldest.first()->date = start.addDays(1);
    for (qint64 gone : {38, 39, 37}) {
        const auto found = context.fetch(Query<Reading>().where(&Reading::minutes, store::Op::equal, gone));
        ASSERT_EQ(found.size(), 1);
        context.remove(*found.first());
    }
    // A new reading at minute 18, tied with 36 and inserted after it, so it sorts after 36.
    addReading(context, book, start.addSecs(60 * 18), 100);

    // A limit of -1 skips the limit; the limited fetch must equal the head of this full one.
    const QList<qint64> all = newest(-1);
    EXPECT_EQ(newest(5), all.mid(0, 5));
    // Traced: 0 at day one, then 36 and 100 at minute 18, then 34 and 35 at minute 17.
    EXPECT_EQ(newest(5), (QList<qint64>{0, 36, 100, 34, 35}));
    // A limit of 0 gives an empty list.
    EXPECT_EQ(newest(0), QList<qint64>());
}

TEST(ModelContext, RemovalActionsRunOnceWhenTheDeletionReachesTheFileWhicheverSaveWritesIt)
{
    auto store = openTestStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    Shelf* shelf = context.insert(std::make_unique<Shelf>());
    Book* removed = addBook(context, QStringLiteral("removed"));
    Book* onShelf = addBook(context, QStringLiteral("on shelf"), shelf);
    Book* kept = addBook(context, QStringLiteral("kept"));
    Book* keptWithAction = addBook(context, QStringLiteral("kept with action"));
    auto reading = addReading(context, kept, start, 5);
    ASSERT_TRUE(context.save().ok());
    // ran records the name of each action as it runs.
    QStringList ran;
    const auto note = [&ran](const QString& name) {
        return [&ran, name] {
            ran.append(name);
        };
    };

    // An action may be given before or after the remove, or reach its object through a cascade,
    // and none runs until the deletion reaches the file.
    context.whenRemovalWritten(*removed, note(QStringLiteral("removed"))); // given before the remove
    context.remove(*removed);
    context.whenRemovalWritten(*onShelf, note(QStringLiteral("on shelf")));
    context.remove(*shelf); // the cascade takes the book
    context.remove(*reading);
    context.whenRemovalWritten(*reading, note(QStringLiteral("reading"))); // given after the remove
    context.whenRemovalWritten(*keptWithAction, note(QStringLiteral("kept")));
    EXPECT_TRUE(ran.isEmpty()) << ran.join(u',').toStdString();

    // What never reached the file is gone at once.
    Book* unsaved = addBook(context, QStringLiteral("unsaved"));
    context.whenRemovalWritten(*unsaved, note(QStringLiteral("unsaved")));
    context.remove(*unsaved);
    // A Book never inserted has no row either, so its action runs as soon as it is given.
    Book never;
    context.whenRemovalWritten(never, note(QStringLiteral("never inserted")));
    EXPECT_EQ(ran, (QStringList{"unsaved", "never inserted"}));

    // A refused save keeps the rows, and with them what goes with them.
    ASSERT_TRUE(store->exec(QStringLiteral("PRAGMA query_only = ON")).ok());
    ASSERT_FALSE(context.save().ok());
    EXPECT_EQ(ran, (QStringList{"unsaved", "never inserted"}));
    // Four books stay in the file: removed, on shelf, kept and kept with action.
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 4);

    // The next save, of something else, writes the deletions and runs their actions, each once.
    ASSERT_TRUE(store->exec(QStringLiteral("PRAGMA query_only = OFF")).ok());
    kept->title = QStringLiteral("renamed");
    // An unrelated rename triggers the save that writes the pending deletions, leaving kept and
    // kept with action.
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(rowCount(*store, QStringLiteral("ZBOOK")), 2);
    // Sorted, since the test does not fix the order in which actions run.
    ran.sort();
    EXPECT_EQ(ran, (QStringList{"never inserted", "on shelf", "reading", "removed", "unsaved"}));
    kept->title = QStringLiteral("renamed again");
    ASSERT_TRUE(context.save().ok());
    // Another save runs nothing more, so each action runs once.
    EXPECT_EQ(ran.size(), 5);

    // Given once the deletion is written, an action runs at once; the object still in the file keeps its own.
    context.whenRemovalWritten(*removed, note(QStringLiteral("late")));
    EXPECT_EQ(ran.size(), 6);
    EXPECT_EQ(ran.last(), QStringLiteral("late"));
    // keptWithAction was never removed, so its action never runs.
    EXPECT_FALSE(ran.contains(QStringLiteral("kept")));
}

TEST(ModelContext, RemovalActionsOfADeletionNeverWrittenNeverRun)
{
    int ran = 0;
    {
        auto store = openTestStore();
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        Book* book = addBook(context, QStringLiteral("book"));
        ASSERT_TRUE(context.save().ok());
        // The action is given before the remove, and the save is refused, so the deletion never
        // reaches the file.
        context.whenRemovalWritten(*book, [&ran] { ++ran; });
        context.remove(*book);
        ASSERT_TRUE(store->exec(QStringLiteral("PRAGMA query_only = ON")).ok());
        ASSERT_FALSE(context.save().ok());
    } // the app quits: the book is still in the file, and so is what goes with it
    // Destroying the store with the deletion still unwritten runs no action.
    EXPECT_EQ(ran, 0);
}
