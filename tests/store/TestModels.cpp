/*
 * Builds the entity descriptions of the test models, each once in a function-local static, and a
 * schema that lists all four at a chosen version. Each description maps field names onto members
 * and declares to-one links with a delete rule: Book.shelf and Reading.book cascade, Loan.book
 * nullifies. Reading also declares a (book, date) index. The helpers titles and addBook let tests
 * fill a context and compare results without saving.
 */
#include "TestModels.h"

const store::Entity& Shelf::entity()
{
    static const store::Entity entity = store::Entity::of<Shelf>("Shelf",
                                                                 {
                                                                     store::field("label", &Shelf::label),
                                                                     store::field("position", &Shelf::position),
                                                                 });
    return entity;
}

const store::Entity& Book::entity()
{
    // Every persisted member of Book is listed here; transientCounter and titleAsRead are left
    // out, so the store never writes or reads them.
    static const store::Entity entity =
        store::Entity::of<Book>("Book",
                                {
                                    store::field("title", &Book::title),
                                    store::field("pages", &Book::pages),
                                    store::field("lent", &Book::lent),
                                    store::field("rating", &Book::rating),
                                    store::field("addedAt", &Book::addedAt),
                                    store::field("readAt", &Book::readAt),
                                    store::field("cover", &Book::cover),
                                    store::field("isbn", &Book::isbn),
                                    store::toOne("shelf", &Book::shelf, store::DeleteRule::cascade),
                                });
    return entity;
}

const store::Entity& Loan::entity()
{
    static const store::Entity entity =
        store::Entity::of<Loan>("Loan",
                                {
                                    store::field("borrower", &Loan::borrower),
                                    store::toOne("book", &Loan::book, store::DeleteRule::nullify),
                                });
    return entity;
}

const store::Entity& Reading::entity()
{
    // The trailing list declares one composite index over the book link and the date field, in
    // that order.
    static const store::Entity entity =
        store::Entity::of<Reading>("Reading",
                                   {
                                       store::field("date", &Reading::date),
                                       store::field("minutes", &Reading::minutes),
                                       store::toOne("book", &Reading::book, store::DeleteRule::cascade),
                                   },
                                   {{QStringLiteral("book"), QStringLiteral("date")}});
    return entity;
}

store::Schema testSchema(const QString& version)
{
    // Bookmark is never in this list; tests that need it build their own schema.
    return store::Schema(version, {&Shelf::entity(), &Book::entity(), &Loan::entity(), &Reading::entity()});
}

QStringList titles(const QList<Book*>& books)
{
    QStringList result;
    for (const Book* book : books) {
        result.append(book->title);
    }
    return result;
}

// Only inserts into the context; the caller must save for the book to reach the store.
Book* addBook(store::ModelContext& context, const QString& title, Shelf* shelf, qint64 pages)
{
    Book* book = context.insert(std::make_unique<Book>());
    book->title = title;
    book->shelf = shelf;
    book->pages = pages;
    return book;
}
