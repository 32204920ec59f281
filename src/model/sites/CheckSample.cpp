/*
 * Declares how a check sample is stored and builds one from a single check's results. The stored
 * shape is each measured field under its stored name, a link to its site that cascades on
 * deletion, and two indexes. The status enters as its raw integer, so the stored column holds a
 * number and never the enum itself.
 */
#include "model/sites/CheckSample.h"

#include "model/sites/Site.h"

const store::Entity& CheckSample::entity()
{
    // Built once, on the first call, and returned by reference afterwards. The index on (site,
    // date) serves reading one site's history in date order. The index on date alone serves
    // dropping old samples across every site.
    static const store::Entity entity =
        store::Entity::of<CheckSample>("CheckSample",
                                       {
                                           store::field("date", &CheckSample::date),
                                           store::field("statusRaw", &CheckSample::statusRaw),
                                           store::field("code", &CheckSample::code),
                                           store::field("responseMs", &CheckSample::responseMs),
                                           store::field("certDays", &CheckSample::certDays),
                                           store::field("headers", &CheckSample::headers),
                                           store::field("redirects", &CheckSample::redirects),
                                           store::field("error", &CheckSample::error),
                                           store::toOne("site", &CheckSample::site, store::DeleteRule::cascade),
                                       },
                                       // A site's history by date, and the pruning by date.
                                       {{QStringLiteral("site"), QStringLiteral("date")}, {QStringLiteral("date")}});
    return entity;
}

// qint64(status) is the same integer that Site::lastStatusRaw holds, so a sample's status and its
// site's last status compare directly.
CheckSample::CheckSample(const QDateTime& date,
                         SiteStatus status,
                         qint64 code,
                         qint64 responseMs,
                         qint64 certDays,
                         qint64 headers,
                         qint64 redirects,
                         const QString& error)
    : date(date)
    , statusRaw(qint64(status))
    , code(code)
    , responseMs(responseMs)
    , certDays(certDays)
    , headers(headers)
    , redirects(redirects)
    , error(error)
{ }
