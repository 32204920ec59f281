#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class CheckSample;
class Site;
struct GAReport;

/// How many of the newest samples the chart and the history show.
inline constexpr qsizetype chartSampleCount = 60;
inline constexpr qsizetype historySampleCount = 15;

/// A figure of the Analytics card: a label above a number.
struct MiniStat
{
    QString label;
    QString value;

    bool operator==(const MiniStat&) const = default;
};

struct GaCardContent
{
    QString title;           // the property's display name, else "Analyse"
    QString realtimeBadge;   // "Visiteurs en ce moment : 3"; empty without a realtime count
    QList<MiniStat> figures; // users, sessions, page views; empty without a report
    bool loading = false;    // no report yet and the store is loading: a progress indicator
};

/// What the Analytics card shows of `site`'s property from the store's tables.
GaCardContent gaCard(const Site& site,
                     const QMap<QString, GAReport>& reports,
                     const QMap<QString, qint64>& realtime,
                     bool isLoading,
                     Language language);

/// One point of the response-time line.
struct ChartPoint
{
    QDateTime date;
    qint64 responseMs = 0;
    bool down = false; // also drawn as a point in the down colour

    bool operator==(const ChartPoint&) const = default;
};

struct ChartCardContent
{
    QString title;
    QList<ChartPoint> points; // oldest first; empty when fewer than 2 samples
    QString emptyText;        // shown instead of the chart; empty when there is a chart
};

/// The 60 newest of `newest` (newest first, as Site::recentSamples gives them), oldest first.
QList<std::shared_ptr<CheckSample>> chartSamples(const QList<std::shared_ptr<CheckSample>>& newest);

ChartCardContent chartCard(const QList<std::shared_ptr<CheckSample>>& newest, Language language);

/// One check of the history.
struct HistoryRow
{
    qint64 id = 0; // the sample's persistent id
    SiteStatus status = SiteStatus::unknown;
    QString date;
    QString code; // empty: no badge
    ThemeColor codeTint = Theme::secondaryText();
    QString error;        // from outside: plain text, one line
    QString responseTime; // "245 ms"; empty when not measured

    bool operator==(const HistoryRow&) const = default;
};

struct HistoryCardContent
{
    QString title;
    QString emptyText;      // when the site has no sample at all
    QList<HistoryRow> rows; // the 15 newest, newest first
};

HistoryCardContent historyCard(const QList<std::shared_ptr<CheckSample>>& newest, Language language);

struct NotesCardContent
{
    QString title;
    QString notes; // as stored, every line
};

NotesCardContent notesCard(const Site& site, Language language);

/// The empty-chart and empty-history text.
QString aucuneMesure(Language language);
