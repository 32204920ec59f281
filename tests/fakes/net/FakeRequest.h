#pragma once

#include "platform/net/HttpHeaders.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One request as FakeHttpServer received it, byte for byte where it matters.
struct FakeRequest
{
    QByteArray requestLine; // "GET /path?query HTTP/1.1", without the line break
    QByteArray method;
    QByteArray target; // as sent: path and query, still percent-encoded
    QByteArray version;
    HttpHeaders headers; // in the order received, names as spelt by the client
    QByteArray body;     // decoded from chunks when the client sent it chunked
    int connection = 0;  // which connection of the server carried it, from 1
    bool tls = false;

    /// The target's path, up to "?".
    QByteArray path() const;
    /// The target's query, after "?"; empty when there is none.
    QByteArray query() const;
    /// The first value of a header, or empty.
    QByteArray header(const QByteArray& name) const;
};

Q_DECLARE_METATYPE(FakeRequest)
