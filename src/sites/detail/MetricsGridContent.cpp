/*
 * Builds the five tiles of a site's metrics grid: HTTP code, response time, TLS certificate,
 * security headers and redirects. Each tile has a localized label, a value text, a symbol name and
 * a tint. A value that was not measured shows a dash, and the thresholds below pick the warning
 * tints.
 */
#include "sites/detail/MetricsGridContent.h"

#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"

namespace
{
const QString metricsDash = QStringLiteral("—");
// Only a response strictly slower than this turns amber: 4000 ms stays sky, 4001 ms is amber.
constexpr qint64 metricsSlowMs = 4000;
// 0 to 30 days left is amber. 31 days, or an unknown negative value, uses the horizon tint.
constexpr qint64 metricsCertWarningDays = 30;
// Five or more of the six headers gets the ok tint, while fewer gets the secondary text tint.
constexpr qint64 metricsHeadersOk = 5;
} // namespace

QList<MetricTile> metricsGrid(const Site& site, Language language)
{
    QList<MetricTile> tiles;
    tiles.append({pick(language,
                       QStringLiteral("Code HTTP"),
                       QStringLiteral("HTTP code"),
                       QStringLiteral("Código HTTP"),
                       QStringLiteral("HTTP-Code")),
                  site.lastCode <= 0 ? metricsDash : QString::number(site.lastCode),
                  QStringLiteral("number"),
                  site.status() == SiteStatus::down ? Theme::down() : Theme::sky()});
    tiles.append({pick(language,
                       QStringLiteral("Temps de réponse"),
                       QStringLiteral("Response time"),
                       QStringLiteral("Tiempo de respuesta"),
                       QStringLiteral("Antwortzeit")),
                  site.lastResponseMs <= 0 ? metricsDash : QString::number(site.lastResponseMs) + QStringLiteral(" ms"),
                  QStringLiteral("speedometer"),
                  site.lastResponseMs > metricsSlowMs ? Theme::amber() : Theme::sky()});
    tiles.append(
        {pick(language,
              QStringLiteral("Certificat TLS"),
              QStringLiteral("TLS certificate"),
              QStringLiteral("Certificado TLS"),
              QStringLiteral("TLS-Zertifikat")),
         site.lastCertDays < 0
             ? metricsDash
             : QString::number(site.lastCertDays) + u' '
                   + pick(language, QStringLiteral("j"), QStringLiteral("d"), QStringLiteral("d"), QStringLiteral("T")),
         QStringLiteral("lock.shield"),
         site.lastCertDays >= 0 && site.lastCertDays <= metricsCertWarningDays ? Theme::amber() : Theme::horizon()});
    tiles.append({pick(language,
                       QStringLiteral("En-têtes de sécurité"),
                       QStringLiteral("Security headers"),
                       QStringLiteral("Cabeceras de seguridad"),
                       QStringLiteral("Sicherheits-Header")),
                  site.lastHeaders < 0 ? metricsDash : QString::number(site.lastHeaders) + QStringLiteral(" / 6"),
                  QStringLiteral("shield.lefthalf.filled"),
                  site.lastHeaders >= metricsHeadersOk ? Theme::ok() : Theme::secondaryText()});
    tiles.append({pick(language,
                       QStringLiteral("Redirections"),
                       QStringLiteral("Redirects"),
                       QStringLiteral("Redirecciones"),
                       QStringLiteral("Weiterleitungen")),
                  site.lastCheckedAt ? QString::number(site.lastRedirects) : metricsDash,
                  QStringLiteral("arrow.triangle.branch"),
                  Theme::sky()});
    return tiles;
}
