/*
 * Turns the dashboard's Analytics sources into the audience card's content, or into nothing when
 * no property is known. Every string is picked for one of four languages. Each property becomes
 * one row. Its visitors-now count is never below zero, its figures stay an ellipsis until its
 * report is present, and its target is the property's page. The loading flag only drives the
 * header's progress bar, so rows already listed keep showing while reports load.
 */
#include "dashboard/cards/AudienceCardContent.h"

#include "dashboard/DashboardContent.h"
#include "platform/text/Numbers.h"

std::optional<AudienceCardContent> tableau::audienceCard(const DashboardSources& sources)
{
    if (sources.gaProperties.isEmpty()) {
        return std::nullopt; // also while a load runs: there is nothing to list yet
    }
    const Language lang = sources.language;
    AudienceCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Audience (28 j)"),
                      QStringLiteral("Audience (28 d)"),
                      QStringLiteral("Audiencia (28 d)"),
                      QStringLiteral("Publikum (28 T)"));
    // The flag is part of the compared content, so a change of loading state alone makes the card
    // redraw.
    card.chargement = sources.gaLoading;
    card.infoMaintenant = pick(lang,
                               QStringLiteral("Visiteurs en ce moment"),
                               QStringLiteral("Visitors right now"),
                               QStringLiteral("Visitantes ahora mismo"),
                               QStringLiteral("Besucher gerade jetzt"));
    // The visitors word is written capitalised and shown in lower case, the German noun included.
    const QString visiteurs = pick(lang,
                                   QStringLiteral("Visiteurs"),
                                   QStringLiteral("Visitors"),
                                   QStringLiteral("Visitantes"),
                                   QStringLiteral("Besucher"))
                                  .toLower();
    const QString pagesVues = pick(lang,
                                   QStringLiteral("pages vues"),
                                   QStringLiteral("page views"),
                                   QStringLiteral("páginas vistas"),
                                   QStringLiteral("Seitenaufrufe"));
    // Rows follow the order of `gaProperties`, so the list card can keep the widgets of rows that
    // are unchanged and in place.
    for (const GAPropertySummary& property : sources.gaProperties) {
        AudienceRow row{property.property,
                        property.displayName,
                        0,
                        QStringLiteral("\u2026"),
                        SidebarItem::gaProperty(property.property)};
        // A property missing from the realtime map gives 0, and a negative value is raised to 0.
        // Either way no mark is shown.
        row.maintenant = std::max<qint64>(sources.gaRealtime.value(property.property, 0), 0);
        const auto report = sources.gaReports.constFind(property.property);
        // Without a report the row keeps its ellipsis. For example, 1234 users and 5678 page views
        // give "1,234 visitors · 5,678 page views" when the region groups with commas.
        if (report != sources.gaReports.constEnd()) {
            row.chiffres = numbers::grouped(report->users, sources.region) + QLatin1Char(' ') + visiteurs
                           + QStringLiteral(" · ") + numbers::grouped(report->pageViews, sources.region)
                           + QLatin1Char(' ') + pagesVues;
        }
        card.lignes.append(row);
    }
    return card;
}
