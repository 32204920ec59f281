#pragma once

#include <QMap>
#include <QString>

// The outcome of one HTTP check of a site, as the monitor turns it into a status: a plain value.
struct ProbeResult
{
    qint64 code = 0;                 // status of the final answer, after redirects; 0 without an HTTP answer
    qint64 ms = 0;                   // response time in whole milliseconds, body included, or up to the failure
    qint64 certDays = -1;            // whole days left on the first TLS server's certificate, at least 0; -1 unknown
    qint64 headers = -1;             // how many of the six security headers the final answer carries; -1 without one
    qint64 redirects = 0;            // redirects followed
    QString error;                   // empty when an HTTP answer came, whatever its status; else why not
    QMap<QString, QString> versions; // software name to version ("" when recognised without one)

    bool operator==(const ProbeResult&) const = default;
};
