#pragma once

#include "model/sites/SiteStatus.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QDateTime>
#include <QString>

class Site;

/// One stored measurement of a site, the unit of its check history. Never loaded whole: inserted, read by
/// site and date range, pruned by date.
class CheckSample : public store::ModelOf<CheckSample, store::Loading::onDemand>
{
public:
    static const store::Entity& entity();

    CheckSample() = default;
    explicit CheckSample(store::Materialise) { }
    /// `site` stays empty: the monitor inserts the sample, then sets its site.
    CheckSample(const QDateTime& date,
                SiteStatus status,
                qint64 code,
                qint64 responseMs,
                qint64 certDays,
                qint64 headers,
                qint64 redirects,
                const QString& error);

    QDateTime date = QDateTime::currentDateTimeUtc(); // when the check ran
    qint64 statusRaw = 0;                             // raw SiteStatus
    qint64 code = 0;                                  // HTTP status; 0 = no HTTP answer
    qint64 responseMs = 0;
    qint64 certDays = -1; // -1 = no expiry date available
    qint64 headers = -1;  // security headers found; -1 = no count
    qint64 redirects = 0;
    QString error;
    Site* site = nullptr; // deleted with its site
};
