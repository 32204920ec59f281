/*
 * Splits the raw target at its first "?" into path and query, and reads an absent header as empty.
 */
#include "fakes/net/FakeRequest.h"

QByteArray FakeRequest::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray FakeRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

QByteArray FakeRequest::header(const QByteArray& name) const
{
    return headers.value(name).value_or(QByteArray());
}
