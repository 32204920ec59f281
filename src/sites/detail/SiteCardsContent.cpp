/*
 * Turns a site, the Analytics store's tables and a site's check samples into plain content structs
 * for the Analytics, response-time chart, history and notes cards, with every fixed text chosen
 * per language by pick. No widget is made here: sitecards builds the widgets from these structs.
 * Samples arrive newest first. The chart keeps the 60 newest and reverses them to oldest first,
 * while the history keeps the 15 newest in their given order. A missing figure leaves its string
 * or list empty, which the widgets read as "hide this part" or "show the empty text".
 */
#include "sites/detail/SiteCardsContent.h"

#include "analytics/GAReport.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>

// Shared by the chart card and the history card as their empty text.
QString aucuneMesure(Language language)
{
    return pick(language,
                QStringLiteral("Aucune mesure pour l'instant."),
                QStringLiteral("No measurements yet."),
                QStringLiteral("Aún no hay mediciones."),
                QStringLiteral("Noch keine Messungen."));
}

GaCardContent gaCard(const Site& site,
                     const QMap<QString, GAReport>& reports,
                     const QMap<QString, qint64>& realtime,
                     bool isLoading,
                     Language language)
{
    GaCardContent content;
    content.title = !site.gaPropertyName.isEmpty() ? site.gaPropertyName
                                                   : pick(language,
                                                          QStringLiteral("Analyse"),
                                                          QStringLiteral("Analytics"),
                                                          QStringLiteral("Analítica"),
                                                          QStringLiteral("Analyse"));
    // Both tables are keyed by the property id, not by its display name. A property with no
    // realtime entry gets no badge at all, while an entry of 0 still shows one, e.g. "Visitors
    // right now : 0".
    const auto live = realtime.constFind(site.gaProperty);
    if (live != realtime.cend()) {
        content.realtimeBadge = pick(language,
                                     QStringLiteral("Visiteurs en ce moment"),
                                     QStringLiteral("Visitors right now"),
                                     QStringLiteral("Visitantes ahora mismo"),
                                     QStringLiteral("Besucher gerade jetzt"))
                                + QStringLiteral(" : ") + QString::number(*live);
    }
    const auto report = reports.constFind(site.gaProperty);
    if (report != reports.cend()) {
        // The three figures always come in this order, each as a plain number with no digit
        // grouping, e.g. 1234 users gives "1234".
        content.figures = {
            {pick(language,
                  QStringLiteral("Utilisateurs (28 j)"),
                  QStringLiteral("Users (28 d)"),
                  QStringLiteral("Usuarios (28 d)"),
                  QStringLiteral("Nutzer (28 T)")),
             QString::number(report->users)},
            {pick(language,
                  QStringLiteral("Sessions (28 j)"),
                  QStringLiteral("Sessions (28 d)"),
                  QStringLiteral("Sesiones (28 d)"),
                  QStringLiteral("Sitzungen (28 T)")),
             QString::number(report->sessions)},
            {pick(language,
                  QStringLiteral("Pages vues (28 j)"),
                  QStringLiteral("Page views (28 d)"),
                  QStringLiteral("Páginas vistas (28 d)"),
                  QStringLiteral("Seitenaufrufe (28 T)")),
             QString::number(report->pageViews)},
        };
    } else {
        // loading is only set when no report exists, so a card with figures never shows the
        // progress bar, even while the store reloads.
        content.loading = isLoading;
    }
    return content;
}

QList<std::shared_ptr<CheckSample>> chartSamples(const QList<std::shared_ptr<CheckSample>>& newest)
{
    // mid clamps to what exists: 100 samples give the first 60, and 5 samples give all 5.
    QList<std::shared_ptr<CheckSample>> samples = newest.mid(0, chartSampleCount);
    // Reversing turns newest-first into oldest-first so time runs left to right on the chart. With
    // 100 samples, index 0 becomes the 60th newest.
    std::reverse(samples.begin(), samples.end());
    return samples;
}

ChartCardContent chartCard(const QList<std::shared_ptr<CheckSample>>& newest, Language language)
{
    ChartCardContent content;
    content.title = pick(language,
                         QStringLiteral("Temps de réponse (ms)"),
                         QStringLiteral("Response time (ms)"),
                         QStringLiteral("Tiempo de respuesta (ms)"),
                         QStringLiteral("Antwortzeit (ms)"));
    const QList<std::shared_ptr<CheckSample>> samples = chartSamples(newest);
    // A line needs two points, so a single sample is treated like none and gets the empty text.
    if (samples.size() < 2) {
        content.emptyText = aucuneMesure(language);
        return content;
    }
    for (const auto& sample : samples) {
        // A point is flagged down by comparing the raw stored status with the raw value of
        // SiteStatus::down. Its response time is on the line either way.
        content.points.append({sample->date, sample->responseMs, sample->statusRaw == qint64(SiteStatus::down)});
    }
    return content;
}

HistoryCardContent historyCard(const QList<std::shared_ptr<CheckSample>>& newest, Language language)
{
    HistoryCardContent content;
    content.title = pick(language,
                         QStringLiteral("Historique"),
                         QStringLiteral("History"),
                         QStringLiteral("Historial"),
                         QStringLiteral("Verlauf"));
    // emptyText is set only when there is no sample at all. The loop below then runs zero times
    // and rows stay empty.
    if (newest.isEmpty()) {
        content.emptyText = aucuneMesure(language);
    }
    for (const auto& sample : newest.mid(0, historySampleCount)) {
        HistoryRow row;
        row.id = sample->persistentId();
        // A raw status that fromRaw does not recognise shows as unknown rather than failing.
        row.status = siteStatus::fromRaw(sample->statusRaw).value_or(SiteStatus::unknown);
        row.date = vrnFormatted(sample->date, language);
        // A code of 0 or below leaves code empty, so no badge is drawn. A present code takes the
        // down colour only when that check was down.
        if (sample->code >= 1) {
            row.code = QString::number(sample->code);
            row.codeTint = row.status == SiteStatus::down ? Theme::down() : Theme::secondaryText();
        }
        row.error = sample->error;
        // A response time of 0 leaves the text empty: 245 gives "245 ms", and 0 gives nothing.
        if (sample->responseMs >= 1) {
            row.responseTime = QString::number(sample->responseMs) + QStringLiteral(" ms");
        }
        content.rows.append(row);
    }
    return content;
}

NotesCardContent notesCard(const Site& site, Language language)
{
    return {pick(language,
                 QStringLiteral("Notes"),
                 QStringLiteral("Notes"),
                 QStringLiteral("Notas"),
                 QStringLiteral("Notizen")),
            site.notes};
}
