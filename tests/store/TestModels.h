#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Small models that use every kind of field and relationship the store offers, so the store is tested on
// its own, apart from the application's models.

class Shelf : public store::ModelOf<Shelf>
{
public:
    static const store::Entity& entity();

    QString label;
    qint64 position = 0;
};

class Book : public store::ModelOf<Book>
{
public:
    static const store::Entity& entity();

    Book() = default;
    explicit Book(store::Materialise) { }

    QString title = QStringLiteral("untitled");
    qint64 pages = -1;
    bool lent = true;
    double rating = 2.5;
    QDateTime addedAt = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> readAt;
    std::optional<QByteArray> cover;
    QByteArray isbn;
    Shelf* shelf = nullptr; // deleted with its shelf

    int transientCounter = 0; // not persisted
    QString titleAsRead;      // not persisted: the title when the store read the row, empty for a new book

protected:
    void readFromStore() override
    {
        titleAsRead = title;
    }
};

class Loan : public store::ModelOf<Loan>
{
public:
    static const store::Entity& entity();

    QString borrower;
    Book* book = nullptr; // kept, with no book, when the book goes
};

class Reading : public store::ModelOf<Reading, store::Loading::onDemand>
{
public:
    static const store::Entity& entity();

    QDateTime date;
    qint64 minutes = 0;
    Book* book = nullptr; // deleted with its book
};

/// Shelf, Book, Loan, Reading; version "1.0.0".
store::Schema testSchema(const QString& version = QStringLiteral("1.0.0"));

/// Book titles in the order given.
QStringList titles(const QList<Book*>& books);

/// Inserts a book into the context (not saved).
Book* addBook(store::ModelContext& context, const QString& title, Shelf* shelf = nullptr, qint64 pages = 100);
