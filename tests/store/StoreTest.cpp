#include "platform/store/Store.h"

#include "TestModels.h"
#include "fakes/QtPrinters.h"
#include "platform/store/ModelContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

namespace
{
// Records a non-fatal failure with the open's error message and returns nullptr, so every caller
// must ASSERT_TRUE the result before dereferencing it; on success the rvalue value() moves the
// store out of the result.
std::unique_ptr<store::Store> openStore(const QString& path, const store::Schema& schema = testSchema())
{
    auto opened = store::Store::open(path, schema);
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// Collects only the first column of each returned row, as text; a failed select is recorded and
// yields an empty list, so the caller's comparison fails rather than crashing.
QStringList column(store::Store& store, const QString& sql, const QVariantList& parameters = {})
{
    QStringList values;
    auto rows = store.select(sql, parameters);
    EXPECT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
    if (rows.ok()) {
        for (const QVariantList& row : *rows) {
            // Assumes each query names at least one column.
            values.append(row.at(0).toString());
        }
    }
    return values;
}

// An earlier shape of Book: the title only.
class OldBook : public store::ModelOf<OldBook>
{
public:
    // Declares the entity name "Book" with only the title field, so a store opened with it holds a
    // ZBOOK table with Z_PK and ZTITLE only; the older-schema test builds its file this way.
    static const store::Entity& entity()
    {
        static const store::Entity entity =
            store::Entity::of<OldBook>("Book", {store::field("title", &OldBook::title)});
        return entity;
    }
    QString title;
};

// A reference to a model loaded on demand, which the store cannot keep consistent.
class Bookmark : public store::ModelOf<Bookmark>
{
public:
    // Links to Reading, whose model is declared with Loading::onDemand, so any schema that
    // includes this entity must fail to open.
    static const store::Entity& entity()
    {
        static const store::Entity entity =
            store::Entity::of<Bookmark>("Bookmark",
                                        {store::toOne("reading", &Bookmark::reading, store::DeleteRule::nullify)});
        return entity;
    }
    Reading* reading = nullptr;
};
} // namespace

// Names follow one pattern: a Z prefix and upper case for entity and field names, Z_PK as the key
// column, and Z_METADATA for store data such as the version.
TEST(Store, TablesColumnsIndexesAndVersionCarryTheirStoreNames)
{
    auto store = openStore(store::Store::inMemory());
    ASSERT_TRUE(store);
    const QStringList tables = column(*store, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    for (const char* table : {"Z_METADATA", "ZSHELF", "ZBOOK", "ZLOAN", "ZREADING"}) {
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table;
    }
    // Columns follow Z_PK in the order the fields are declared in Book::entity, with the to-one
    // shelf link last as ZSHELF.
    EXPECT_EQ(column(*store, QStringLiteral("SELECT name FROM pragma_table_info('ZBOOK')")),
              (QStringList{QStringLiteral("Z_PK"),
                           QStringLiteral("ZTITLE"),
                           QStringLiteral("ZPAGES"),
                           QStringLiteral("ZLENT"),
                           QStringLiteral("ZRATING"),
                           QStringLiteral("ZADDEDAT"),
                           QStringLiteral("ZREADAT"),
                           QStringLiteral("ZCOVER"),
                           QStringLiteral("ZISBN"),
                           QStringLiteral("ZSHELF")}));
    // The declared defaults are the members' initial values.
    EXPECT_EQ(column(*store,
                     QStringLiteral("SELECT dflt_value FROM pragma_table_info('ZBOOK') WHERE name IN "
                                    "('ZTITLE', 'ZPAGES', 'ZLENT', 'ZRATING', 'ZREADAT') ORDER BY cid")),
              (QStringList{QStringLiteral("'untitled'"),
                           QStringLiteral("-1"),
                           QStringLiteral("1"),
                           QStringLiteral("2.5"),
                           QStringLiteral("NULL")}));
    // The stored version is the schema's own, "1.0.0" from testSchema's default.
    EXPECT_EQ(column(*store, QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'version'")),
              QStringList{QStringLiteral("1.0.0")});
    const QStringList indexes = column(*store, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    // Each to-one link column gets an index named table_column: Book.shelf gives ZBOOK_ZSHELF and
    // Loan.book gives ZLOAN_ZBOOK; Reading's declared (book, date) index is named after both
    // columns.
    EXPECT_TRUE(indexes.contains(QStringLiteral("ZBOOK_ZSHELF")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("ZLOAN_ZBOOK")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("ZREADING_ZBOOK_ZDATE")));
    EXPECT_FALSE(indexes.contains(QStringLiteral("ZREADING_ZBOOK"))); // covered by the declared index
}

TEST(Store, FileIsKeptInWriteAheadLogModeWithSQLitesPageCache)
{
    QTemporaryDir folder;
    // A file on disk is needed here, since SQLite cannot run an in-memory database in WAL mode.
    auto store = openStore(folder.filePath(QStringLiteral("Varnetholm.store")));
    ASSERT_TRUE(store);
    EXPECT_EQ(column(*store, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
    // The open reads the whole tables through a small cache; the queries after it have the usual one.
    sqlite3* plain = nullptr;
    // A fresh plain SQLite connection supplies the library's default cache_size, so the expected
    // value is never hard-coded.
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    sqlite3_stmt* size = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, "PRAGMA cache_size", -1, &size, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(size), SQLITE_ROW);
    const QString usual = QString::number(sqlite3_column_int64(size, 0));
    sqlite3_finalize(size);
    sqlite3_close(plain);
    EXPECT_EQ(column(*store, QStringLiteral("PRAGMA cache_size")), QStringList{usual});
}

TEST(Store, DamagedOrForeignFileFailsAtOpenWithItsCause)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        // 400 books with 60-character titles make the file span several pages; the ASSERT_GT below
        // checks it is larger than four 4096-byte pages, so there are table pages to damage.
        for (int i = 0; i < 400; ++i) {
            auto* book = store->mainContext().insert(std::make_unique<Book>());
            book->title = QString(60, QLatin1Char('x'));
        }
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    ASSERT_GT(good.size(), 4 * 4096);

    QByteArray damagedPages = good;
    // Page 1 (the schema) stays readable; the pages of the tables after it are overwritten.
    for (qsizetype i = 4096; i < damagedPages.size(); ++i) {
        damagedPages[i] = char(0xA5);
    }
    // Each case gives the bytes written in place of the file and a word its open error must
    // contain: 8192 bytes of 'x' lack the SQLite header, so SQLite reports the file is not a
    // database; the damaged copy keeps its header and schema page, so the failure only surfaces
    // once open reads the tables, as a malformed disk image.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* cause;
    } cases[] = {
        {"foreign file", QByteArray(8192, 'x'), "not a database"},
        {"damaged table pages", damagedPages, "malformed"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The file is replaced whole for each case, then opened with the same schema as the one
        // that wrote it.
        QFile::remove(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        file.close();
        auto opened = store::Store::open(path, testSchema());
        ASSERT_FALSE(opened.ok());
        EXPECT_TRUE(opened.errorMessage().contains(QLatin1String(row.cause))) << opened.errorMessage().toStdString();
    }
}

TEST(Store, NewerSchemaIsRefusedAndAnOlderOneGainsTheMissingColumns)
{
    QTemporaryDir folder;
    const QString newer = folder.filePath(QStringLiteral("newer.store"));
    // A file written with version 1.1.0 and reopened with 1.0.0 must fail, and its message must
    // say the file is newer.
    ASSERT_TRUE(openStore(newer, testSchema(QStringLiteral("1.1.0"))));
    auto refused = store::Store::open(newer, testSchema());
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.errorMessage().contains(QLatin1String("newer"))) << refused.errorMessage().toStdString();

    const QString older = folder.filePath(QStringLiteral("older.store"));
    {
        // Version 0.9.0 with OldBook leaves a ZBOOK table with only a title column and one row.
        auto store = openStore(older, store::Schema(QStringLiteral("0.9.0"), {&OldBook::entity()}));
        ASSERT_TRUE(store);
        store->mainContext().insert(std::make_unique<OldBook>())->title = QStringLiteral("kept");
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    // Reopening with the 1.0.0 schema adds the missing columns with their declared defaults, so
    // the old row reads back pages -1, lent true, rating 2.5 and no readAt, the initial values of
    // Book's members.
    auto store = openStore(older);
    ASSERT_TRUE(store);
    const QList<Book*> books = store->mainContext().fetch<Book>();
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0]->title, QStringLiteral("kept"));
    EXPECT_EQ(books[0]->pages, -1);
    EXPECT_TRUE(books[0]->lent);
    EXPECT_EQ(books[0]->rating, 2.5);
    EXPECT_FALSE(books[0]->readAt.has_value());
    // The upgrade also raises the stored version to the schema's.
    EXPECT_EQ(column(*store, QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'version'")),
              QStringList{QStringLiteral("1.0.0")});
}

TEST(Store, ReferenceToAModelLoadedOnDemandIsRefused)
{
    // The refusal comes at open and its message names the link as Entity.field, here
    // "Bookmark.reading".
    auto opened =
        store::Store::open(store::Store::inMemory(),
                           store::Schema(QStringLiteral("1.0.0"),
                                         {&Shelf::entity(), &Book::entity(), &Reading::entity(), &Bookmark::entity()}));
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.errorMessage().contains(QLatin1String("Bookmark.reading")))
        << opened.errorMessage().toStdString();
}

TEST(Store, EveryFieldReadsBackExactlyAfterReopening)
{
    // withMilliseconds keeps a nonzero millisecond part, before1970 is a negative epoch time and
    // before2001 ends at millisecond 999, so any rounding or truncation shows up on read-back.
    const QDateTime withMilliseconds = QDateTime::fromMSecsSinceEpoch(1'765'432'109'876, Qt::UTC);
    const QDateTime before1970 = QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 1), Qt::UTC);
    const QDateTime before2001 = QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    struct Row
    {
        const char* name;
        QString title;
        qint64 pages;
        bool lent;
        double rating;
        QDateTime addedAt;
        std::optional<QDateTime> readAt;
        std::optional<QByteArray> cover;
        QByteArray isbn;
    };
    // The rows cover both qint64 extremes, doubles that are not round in binary, a missing versus
    // an empty-but-present cover, and blobs with embedded zero bytes.
    const Row rows[] = {
        {"largest integers",
         QStringLiteral("Le Petit Prince"),
         std::numeric_limits<qint64>::max(),
         false,
         0.1,
         withMilliseconds,
         std::nullopt,
         std::nullopt,
         QByteArray()},
        {"smallest integer, empty blob present",
         QString(),
         std::numeric_limits<qint64>::min(),
         true,
         -1e-300,
         before1970,
         before2001,
         QByteArray(""),
         QByteArrayLiteral("978")},
        {"quotes, accents, emoji, bytes with zeros",
         QStringLiteral("l'été « 🚀 »\n\"x\""),
         0,
         false,
         1e300,
         before2001,
         withMilliseconds,
         QByteArray("\x00\x01\xff\x00", 4),
         QByteArray("\x00", 1)},
    };

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        for (const Row& row : rows) {
            Book* book = store->mainContext().insert(std::make_unique<Book>());
            book->title = row.title;
            book->pages = row.pages;
            book->lent = row.lent;
            book->rating = row.rating;
            book->addedAt = row.addedAt;
            book->readAt = row.readAt;
            book->cover = row.cover;
            book->isbn = row.isbn;
        }
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    // Books come back in the order they were inserted, so books[i] matches rows[i].
    const QList<Book*> books = store->mainContext().fetch<Book>();
    ASSERT_EQ(books.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const Book* book = books[qsizetype(i)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(book->title, row.title);
        EXPECT_EQ(book->pages, row.pages);
        EXPECT_EQ(book->lent, row.lent);
        // Doubles are compared exactly, so a round-trip that lost any digit fails.
        EXPECT_EQ(book->rating, row.rating);
        EXPECT_EQ(book->addedAt, row.addedAt);
        EXPECT_EQ(book->readAt, row.readAt);
        // Presence is checked first, so the empty cover of the second row must come back as
        // present, not as nullopt.
        ASSERT_EQ(book->cover.has_value(), row.cover.has_value());
        if (row.cover) {
            EXPECT_EQ(*book->cover, *row.cover);
        }
        EXPECT_EQ(book->isbn, row.isbn);
    }
    // Reading rows back, including readFromStore setting the non-persisted titleAsRead, leaves the
    // context with nothing to save.
    EXPECT_FALSE(store->mainContext().hasChanges());
}

// A large table is read in two halves at once: every object comes back once, in order, with its fields and
// its links, whichever half it was in; a gap in the keys changes nothing.
// The slices of a table share out the span of its keys: keys far apart make neither countless slices nor
// lost rows.
TEST(Store, ATableWithKeysFarApartReadsBackWholeInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    constexpr int bookCount = 1200;
    // 2^40, far above the 1200 keys the save hands out.
    const qint64 farKey = qint64(1) << 40;
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        for (int i = 0; i < bookCount; ++i) {
            context.insert(std::make_unique<Book>())->pages = i;
        }
        ASSERT_TRUE(context.save().ok());
        // The 1200th book was saved with key 1200 (the later checks of the last book's key and of
        // farKey + 1 rely on this); moving it straight to 2^40 through SQL makes the key span huge
        // while the row count stays 1200.
        ASSERT_TRUE(
            store->exec(QStringLiteral("UPDATE ZBOOK SET Z_PK = %1 WHERE Z_PK = %2").arg(farKey).arg(bookCount)).ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    // Rows come back ordered by key, so pages 0 to 1199 in sequence prove no row was lost or read
    // twice.
    const QList<Book*> books = context.fetch<Book>();
    ASSERT_EQ(books.size(), bookCount);
    for (int i = 0; i < bookCount; ++i) {
        ASSERT_EQ(books.at(i)->pages, i);
    }
    EXPECT_EQ(books.constLast()->persistentId(), farKey);
    Book* added = context.insert(std::make_unique<Book>());
    ASSERT_TRUE(context.save().ok());
    // A new object takes the key after the largest one read: 2^40 + 1.
    EXPECT_EQ(added->persistentId(), farKey + 1);
}

TEST(Store, ALargeTableReadsBackWholeInOrderWithItsLinks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    // An odd count so the loans, one for each even i, number (2501 + 1) / 2 = 1251.
    constexpr int bookCount = 2501;
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        QList<Shelf*> shelves;
        for (int i = 0; i < 3; ++i) {
            auto shelf = std::make_unique<Shelf>();
            shelf->label = QStringLiteral("shelf %1").arg(i);
            shelves.append(context.insert(std::move(shelf)));
        }
        QList<Book*> books;
        for (int i = 0; i < bookCount; ++i) {
            Book* book = context.insert(std::make_unique<Book>());
            book->title = QStringLiteral("book %1").arg(i);
            book->pages = i;
            // Books go round the three shelves, so book n sits on shelf n % 3.
            book->shelf = shelves.at(i % 3);
            books.append(book);
        }
        for (int i = 0; i < bookCount; i += 2) {
            auto loan = std::make_unique<Loan>();
            loan->borrower = QStringLiteral("reader %1").arg(i);
            // Loan i links book 2500 - i, so loans from the first rows point at books in the last
            // rows and the reverse, crossing both halves of the table.
            loan->book = books.at(bookCount - 1 - i);
            context.insert(std::move(loan));
        }
        ASSERT_TRUE(context.save().ok());
        // Deletes the books with pages 300 to 899, 600 of them; Loan.book uses the nullify rule,
        // so their loans stay with no book.
        for (int i = 300; i < 900; ++i) {
            context.remove(*books.at(i)); // a gap in the lower half
        }
        ASSERT_TRUE(context.save().ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    const QList<Book*> books = context.fetch<Book>();
    // 2501 - 600 = 1901 books remain.
    ASSERT_EQ(books.size(), bookCount - 600);
    int expected = 0;
    for (const Book* book : books) {
        // Jumps over the deleted pages 300 to 899, so expected tracks each surviving book's page.
        if (expected == 300) {
            expected = 900;
        }
        ASSERT_EQ(book->pages, expected);
        EXPECT_EQ(book->title, QStringLiteral("book %1").arg(expected));
        EXPECT_EQ(book->titleAsRead, book->title); // told once its row was read, whichever thread read it
        ASSERT_NE(book->shelf, nullptr);
        EXPECT_EQ(book->shelf->label, QStringLiteral("shelf %1").arg(expected % 3));
        ++expected;
    }
    const QList<Loan*> loans = context.fetch<Loan>();
    ASSERT_EQ(loans.size(), (bookCount + 1) / 2);
    for (const Loan* loan : loans) {
        // "reader " has seven characters, so mid(7) leaves the loan's index i.
        const int i = loan->borrower.mid(7).toInt();
        // Undoes the reversal: loan i = 2000 gives page 500, inside the deleted range, so its book
        // must be null.
        const int page = bookCount - 1 - i;
        if (page >= 300 && page < 900) {
            EXPECT_EQ(loan->book, nullptr) << i; // its book was deleted
        } else {
            ASSERT_NE(loan->book, nullptr) << i;
            EXPECT_EQ(loan->book->pages, page);
        }
    }
    // A new object takes the key after the last one read.
    Book* added = context.insert(std::make_unique<Book>());
    ASSERT_TRUE(context.save().ok());
    // The new key is the table's largest, so it came after the last key read rather than filling
    // the gap.
    EXPECT_EQ(column(*store, QStringLiteral("SELECT max(Z_PK) FROM ZBOOK")),
              QStringList{QString::number(added->persistentId())});
    EXPECT_EQ(column(*store, QStringLiteral("SELECT count(*) FROM ZBOOK")),
              QStringList{QString::number(books.size() + 1)});
    EXPECT_TRUE(added->titleAsRead.isEmpty()); // written, never read
}
