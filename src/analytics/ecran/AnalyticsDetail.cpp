/*
 * Builds, without any widget, what the detail page of one property or of one host name within it
 * shows, reading everything from the AnalyticsStore. `detail` is the entry point: it picks the
 * store key and the report map for the page, and returns a loading state alone when that report is
 * absent. Otherwise it fills in order the tiles, the technical sheet, the host table (property
 * page only), the breakdown cards with the realtime panel, and the users-per-day chart. Every text
 * is chosen among French, English, Spanish and German through `detailText`. Table figures go
 * through `analyticsPage::nombre` for the locale's grouping, while the tiles show plain digits.
 */
#include "analytics/ecran/AnalyticsDetail.h"

#include "analytics/AnalyticsStore.h"
#include "platform/text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analyticsDetail
{
namespace
{
// All four literals are converted before `pick` keeps the one for `language`.
QString detailText(Language language, const char16_t* fr, const char16_t* en, const char16_t* es, const char16_t* de)
{
    return pick(language,
                QString::fromUtf16(fr),
                QString::fromUtf16(en),
                QString::fromUtf16(es),
                QString::fromUtf16(de));
}

// The change of `current` against `before`; nothing without a previous figure above 0.
std::optional<Changement>
detailChangement(qint64 current, const GAReport* previous, qint64 GAReport::*figure, Language language)
{
    // Without a previous report under the same key there is nothing to compare, so the tile shows
    // no change.
    if (!previous) {
        return std::nullopt;
    }
    const qint64 before = (*previous).*figure;
    // A zero base would divide by zero, and a negative one would invert the arrow, so both give no
    // change.
    if (before <= 0) {
        return std::nullopt;
    }
    // Computed in double so the difference of two large counts cannot overflow; e.g. current 150,
    // before 100 gives 0.5, shown as "▲ 50 %"; current 33, before 100 gives -0.67, shown as "▼ 67
    // %".
    const double delta = (double(current) - double(before)) / double(before);
    Changement change;
    // An unchanged figure counts as a rise: a delta of 0 shows "▲ 0 %" in the ok colour.
    change.hausse = delta >= 0;
    // The arrow carries the direction, so the percentage is the magnitude only.
    change.texte = numbers::format(u"%@ %.0f %%",
                                   change.hausse ? QStringLiteral("▲") : QStringLiteral("▼"),
                                   std::abs(delta) * 100);
    // The hover text names 28 days, matching the period in the tile titles.
    change.aide = detailText(language,
                             u"par rapport aux 28 jours précédents",
                             u"versus the previous 28 days",
                             u"frente a los 28 días anteriores",
                             u"gegenüber den vorherigen 28 Tagen");
    return change;
}

// The first header stays empty: it sits above the labels column of a breakdown card.
std::array<QString, 4> detailColonnes(Language language)
{
    return {QString(),
            detailText(language, u"Utilisateurs", u"Users", u"Usuarios", u"Nutzer"),
            detailText(language, u"Sessions", u"Sessions", u"Sesiones", u"Sitzungen"),
            detailText(language, u"Pages vues", u"Page views", u"Páginas vistas", u"Seitenaufrufe")};
}

// `index` is a position in `dimensions`, so this switch must follow that array's order; every
// index past 10 falls to the default, which titles the twelfth dimension.
QString detailTitreDimension(int index, Language language)
{
    switch (index) {
    case 0:
        return detailText(language,
                          u"Canaux d'acquisition",
                          u"Acquisition channels",
                          u"Canales de adquisición",
                          u"Akquisitionskanäle");
    case 1:
        return detailText(language, u"Sources", u"Sources", u"Fuentes", u"Quellen");
    case 2:
        return detailText(language, u"Pages d'entrée", u"Landing pages", u"Páginas de entrada", u"Einstiegsseiten");
    case 3:
        return detailText(language,
                          u"Pages les plus vues",
                          u"Most viewed pages",
                          u"Páginas más vistas",
                          u"Meistbesuchte Seiten");
    case 4:
        return detailText(language, u"Événements", u"Events", u"Eventos", u"Ereignisse");
    case 5:
        return detailText(language, u"Pays", u"Countries", u"Países", u"Länder");
    case 6:
        return detailText(language, u"Villes", u"Cities", u"Ciudades", u"Städte");
    case 7:
        return detailText(language, u"Appareils", u"Devices", u"Dispositivos", u"Geräte");
    case 8:
        return detailText(language, u"Navigateurs", u"Browsers", u"Navegadores", u"Browser");
    case 9:
        return detailText(language, u"Systèmes", u"Operating systems", u"Sistemas", u"Betriebssysteme");
    case 10:
        return detailText(language, u"Langues", u"Languages", u"Idiomas", u"Sprachen");
    default:
        return detailText(language,
                          u"Nouveaux et revenants",
                          u"New vs returning",
                          u"Nuevos y recurrentes",
                          u"Neu und wiederkehrend");
    }
}
} // namespace

// Each name is looked up as a key in the store's per-key breakdown map, and its position sets the
// card's order and its title in `detailTitreDimension`.
const std::array<Dimension, 12> dimensions{{
    {"sessionDefaultChannelGroup", "arrow.triangle.branch"},
    {"sessionSource", "link"},
    {"landingPage", "arrow.down.right.circle"},
    {"pagePath", "doc.text"},
    {"eventName", "bolt"},
    {"country", "globe.europe.africa"},
    {"city", "building.2"},
    {"deviceCategory", "laptopcomputer.and.iphone"},
    {"browser", "safari"},
    {"operatingSystem", "cpu"},
    {"language", "character.bubble"},
    {"newVsReturning", "person.2.badge.gearshape"},
}};

QString duree(double secondes)
{
    // Rounded halves away from zero; a value with no whole number of seconds in 64 bits has no duration.
    constexpr double limite = 9.0e18;
    // The limit lies just under the largest qint64 (about 9.22e18), so the rounded value always
    // fits the cast below; NaN and infinities also give "—".
    if (!std::isfinite(secondes) || std::abs(secondes) >= limite) {
        return QStringLiteral("—");
    }
    // Halves round away from zero: 59.5 becomes 60, shown as "1 min 0 s".
    const qint64 s = qint64(std::round(secondes));
    // Negative values also land here, e.g. -3 gives "-3 s".
    if (s < 60) {
        return QString::number(s) + QStringLiteral(" s");
    }
    // E.g. 125 seconds gives 2 and 5, shown as "2 min 5 s".
    return QString::number(s / 60) + QStringLiteral(" min ") + QString::number(s % 60) + QStringLiteral(" s");
}

Tuiles tuiles(const AnalyticsStore& store, const GAReport& report, const QString& cle, Language language)
{
    // The previous period's report is stored under the same key as the current one; when it is
    // absent every change is empty.
    const auto previousEntry = store.previous().constFind(cle);
    const GAReport* previous = previousEntry == store.previous().constEnd() ? nullptr : &*previousEntry;
    const auto entier = [](qint64 value) {
        return QString::number(value); // plain digits: the tiles show no grouping
    };
    // Users right now default to 0 when the store has no realtime figure for this key.
    const qint64 visiteurs = store.realtime().value(cle, 0);
    const auto t = [language](const char16_t* fr, const char16_t* en, const char16_t* es, const char16_t* de) {
        return detailText(language, fr, en, es, de);
    };

    Tuiles x;
    // The ten tiles in their fixed order; only the first four compare against the previous period,
    // while rates, duration, events, views per session and realtime carry no change.
    x.tuiles = {{
        {t(u"Utilisateurs (28 j)", u"Users (28 d)", u"Usuarios (28 d)", u"Nutzer (28 T)"),
         entier(report.users),
         QStringLiteral("person.2"),
         TeinteTuile::sky,
         detailChangement(report.users, previous, &GAReport::users, language)},
        {t(u"Sessions (28 j)", u"Sessions (28 d)", u"Sesiones (28 d)", u"Sitzungen (28 T)"),
         entier(report.sessions),
         QStringLiteral("cursorarrow.click.2"),
         TeinteTuile::horizon,
         detailChangement(report.sessions, previous, &GAReport::sessions, language)},
        {t(u"Pages vues (28 j)", u"Page views (28 d)", u"Páginas vistas (28 d)", u"Seitenaufrufe (28 T)"),
         entier(report.pageViews),
         QStringLiteral("doc.text"),
         TeinteTuile::sky,
         detailChangement(report.pageViews, previous, &GAReport::pageViews, language)},
        {t(u"Nouveaux", u"New users", u"Nuevos", u"Neue Nutzer"),
         entier(report.newUsers),
         QStringLiteral("person.badge.plus"),
         TeinteTuile::horizon,
         detailChangement(report.newUsers, previous, &GAReport::newUsers, language)},
        {t(u"Sessions engagées", u"Engaged sessions", u"Sesiones interactivas", u"Engagierte Sitzungen"),
         numbers::format(u"%.0f %%", report.engagementRate * 100),
         QStringLiteral("hand.tap"),
         TeinteTuile::sky,
         std::nullopt},
        {t(u"Durée moyenne", u"Average duration", u"Duración media", u"Durchschnittsdauer"),
         duree(report.avgDuration),
         QStringLiteral("clock"),
         TeinteTuile::horizon,
         std::nullopt},
        {t(u"Événements", u"Events", u"Eventos", u"Ereignisse"),
         entier(report.events),
         QStringLiteral("bolt"),
         TeinteTuile::sky,
         std::nullopt},
        {t(u"Taux de rebond", u"Bounce rate", u"Tasa de rebote", u"Absprungrate"),
         numbers::format(u"%.0f %%", report.bounceRate * 100),
         QStringLiteral("arrow.uturn.left"),
         TeinteTuile::horizon,
         std::nullopt},
        {t(u"Pages / session", u"Views / session", u"Páginas / sesión", u"Seiten / Sitzung"),
         numbers::format(u"%.1f", report.viewsPerSession),
         QStringLiteral("doc.on.doc"),
         TeinteTuile::sky,
         std::nullopt},
        {t(u"Visiteurs en ce moment", u"Visitors right now", u"Visitantes ahora mismo", u"Besucher gerade jetzt"),
         entier(visiteurs),
         QStringLiteral("dot.radiowaves.left.and.right"),
         TeinteTuile::ok,
         std::nullopt},
    }};
    // Only users and page views decide the empty-period message; sessions or events alone do not
    // prevent it.
    if (report.users == 0 && report.pageViews == 0) {
        x.messageVide = t(u"Aucune donnée sur la période. Un site fraîchement tagué met quelques heures à apparaître "
                          u"dans les rapports ; le temps réel, lui, est immédiat.",
                          u"No data for the period. A freshly tagged site takes a few hours to appear in reports; "
                          u"real time, however, is immediate.",
                          u"Sin datos en el periodo. Un sitio recién etiquetado tarda unas horas en aparecer en los "
                          u"informes; el tiempo real es inmediato.",
                          u"Keine Daten im Zeitraum. Eine frisch getaggte Website erscheint erst nach einigen Stunden "
                          u"in den Berichten; Echtzeit dagegen ist sofort da.");
    }
    return x;
}

Fiche ficheTechnique(const AnalyticsStore& store, const QString& property, const QString& host, Language language)
{
    const auto t = [language](const char16_t* fr, const char16_t* en, const char16_t* es, const char16_t* de) {
        return detailText(language, fr, en, es, de);
    };
    Fiche fiche;
    fiche.titre = t(u"Fiche technique", u"Technical details", u"Ficha técnica", u"Technische Angaben");
    // The bare number follows the name: "properties/123" becomes "123".
    QString numero = property;
    numero.remove(QStringLiteral("properties/"));
    // The property row is always first; `nom` falls back to the property string when the store's
    // list lacks it.
    fiche.lignes.append({t(u"Propriété", u"Property", u"Propiedad", u"Property"),
                         analyticsPage::nom(store, property) + QStringLiteral(" · ") + numero});
    // Info rows appear only when the store holds info for this property, and each empty value is
    // skipped, so the sheet may hold the property row alone.
    if (const auto info = store.infos().constFind(property); info != store.infos().constEnd()) {
        const auto ajouter = [&fiche](QString libelle, const QString& valeur) {
            if (!valeur.isEmpty()) {
                fiche.lignes.append({std::move(libelle), valeur});
            }
        };
        ajouter(t(u"Compte", u"Account", u"Cuenta", u"Konto"), info->account);
        ajouter(t(u"Fuseau horaire", u"Time zone", u"Zona horaria", u"Zeitzone"), info->timeZone);
        ajouter(t(u"Devise", u"Currency", u"Moneda", u"Währung"), info->currency);
        ajouter(t(u"Créée le", u"Created on", u"Creada el", u"Erstellt am"), info->created);
    }
    // Only the first stream whose host equals `host` gives rows; on the property page `host` is
    // empty, so only a stream with an empty host would match.
    for (const GAStream& stream : store.streams().value(property)) {
        if (stream.host == host) {
            // The display name is shown when set, else the stream's host.
            fiche.lignes.append({t(u"ID de mesure", u"Measurement ID", u"ID de medición", u"Mess-ID"),
                                 stream.displayName.isEmpty() ? stream.host : stream.displayName});
            fiche.lignes.append({t(u"ID de flux", u"Stream ID", u"ID de flujo", u"Stream-ID"), stream.id});
            break;
        }
    }
    return fiche;
}

std::optional<ParSite>
parSite(const AnalyticsStore& store, const QString& property, Language language, const QLocale& locale)
{
    // An empty or missing list gives no table at all, so the page hides the section.
    const QList<GAHostRow> rows = store.hosts().value(property);
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    ParSite table;
    table.titre = detailText(language, u"Par site", u"By site", u"Por sitio", u"Nach Website");
    table.aide =
        detailText(language,
                   u"Une propriété regroupe tous les sites d'un écosystème : ce tableau les sépare par nom d'hôte.",
                   u"One property covers a whole ecosystem: this table splits it by host name.",
                   u"Una propiedad agrupa todos los sitios de un ecosistema: esta tabla los separa por nombre de host.",
                   u"Eine Property umfasst alle Websites eines Ökosystems: Diese Tabelle trennt sie nach Hostname.");
    // Each row whose host differs from the last row's gets a divider under it, leaving the table's
    // end without one.
    const QString dernier = rows.last().host;
    for (const GAHostRow& row : rows) {
        LigneSite ligne;
        ligne.host = row.host;
        // A host's dot is read under the same combined key the host page uses, unknown when
        // absent.
        ligne.etat = store.etats().value(AnalyticsStore::hostKey(property, row.host), SiteStatus::unknown);
        using analyticsPage::Teinte;
        // The users-now column is drawn in the ok colour like the other realtime figures.
        ligne.nombres = {analyticsPage::nombre(row.users, Teinte::text, false, locale),
                         analyticsPage::nombre(row.sessions, Teinte::text, false, locale),
                         analyticsPage::nombre(row.pageViews, Teinte::text, false, locale),
                         analyticsPage::nombre(row.live, Teinte::ok, false, locale)};
        ligne.separateur = row.host != dernier;
        table.lignes.append(ligne);
    }
    return table;
}

std::optional<TempsReel>
tempsReel(const AnalyticsStore& store, const QString& cle, Language language, const QLocale& locale)
{
    // Only the minutes the chart shows: one answered as millions of minutes ago would make a bar for each
    // minute in between, and the lowest 64-bit value cannot be negated.
    QList<GAMinute> minutes;
    // Minutes outside 0 to 59 minutes ago are dropped before any bar is placed.
    for (const GAMinute& minute : store.realtimeMinutes().value(cle)) {
        if (minute.ilYA >= 0 && minute.ilYA <= minuteLaPlusAncienne) {
            minutes.append(minute);
        }
    }
    const QList<GABreak> pages = store.realtimePages().value(cle);
    // With neither minutes nor pages, the realtime panel is left out.
    if (minutes.isEmpty() && pages.isEmpty()) {
        return std::nullopt;
    }
    TempsReel panel;
    // The title says thirty minutes; the realtime request asks for the last minutes as Google gives them.
    panel.titre = detailText(language,
                             u"Trente dernières minutes",
                             u"Last thirty minutes",
                             u"Últimos treinta minutos",
                             u"Letzte dreißig Minuten");
    panel.symbole = QStringLiteral("dot.radiowaves.left.and.right");
    panel.minutes = minutes;
    if (!minutes.isEmpty()) {
        // One place per minute from the oldest to the newest, so a minute Google left out leaves a gap.
        qint64 plusAncien = 0;
        // Starting at 0 and at -59 lets the min and max take in every kept minute, since each
        // place lies between them; e.g. minutes 3, 1 and 5 ago give places -3, -1 and -5, so bars
        // run from -5 to -1.
        qint64 plusRecent = -minuteLaPlusAncienne;
        for (const GAMinute& minute : std::as_const(minutes)) {
            plusAncien = std::min(plusAncien, -minute.ilYA);
            plusRecent = std::max(plusRecent, -minute.ilYA);
        }
        // One bar per place in that range starts at 0, so in the example minutes 2 and 4 stay as
        // empty bars.
        for (qint64 place = plusAncien; place <= plusRecent; ++place) {
            panel.barres.append({place, 0});
        }
        for (const GAMinute& minute : std::as_const(minutes)) {
            // The index is the place minus the oldest place; two entries for the same minute add
            // their users into one bar.
            panel.barres[qsizetype(-minute.ilYA - plusAncien)].utilisateurs += double(minute.users);
        }
    }
    if (!pages.isEmpty()) {
        panel.sousTitre = detailText(language,
                                     u"Pages consultées en ce moment",
                                     u"Pages being viewed now",
                                     u"Páginas vistas ahora",
                                     u"Aktuell aufgerufene Seiten");
        // Pages keep the store's order, each with its users in the ok colour.
        for (const GABreak& page : pages) {
            panel.pages.append(
                {page.label, analyticsPage::nombre(page.users, analyticsPage::Teinte::ok, false, locale)});
        }
    }
    return panel;
}

Repartitions repartitions(const AnalyticsStore& store, const QString& cle, Language language, const QLocale& locale)
{
    Repartitions section;
    // The realtime panel is computed under the same key as the cards and shown with them.
    section.tempsReel = tempsReel(store, cle, language, locale);
    const QMap<QString, QList<GABreak>> parDimension = store.repartitions().value(cle);
    // Cards follow the fixed order of `dimensions`, and a dimension with no rows gives no card.
    for (int index = 0; index < int(dimensions.size()); ++index) {
        const QString nom = QLatin1String(dimensions[index].nom);
        const QList<GABreak> liste = parDimension.value(nom);
        if (liste.isEmpty()) {
            continue;
        }
        Repartition carte;
        carte.dimension = nom;
        carte.titre = detailTitreDimension(index, language);
        carte.symbole = QLatin1String(dimensions[index].symbole);
        carte.colonnes = detailColonnes(language);
        // As in the host table, each row whose label differs from the last row's gets a divider.
        const QString dernier = liste.last().label;
        for (const GABreak& each : liste) {
            using analyticsPage::Teinte;
            carte.lignes.append({each.label,
                                 {analyticsPage::nombre(each.users, Teinte::text, false, locale),
                                  analyticsPage::nombre(each.sessions, Teinte::text, false, locale),
                                  analyticsPage::nombre(each.views, Teinte::text, false, locale)},
                                 each.label != dernier});
        }
        section.cartes.append(carte);
    }
    return section;
}

QList<Jour> jours(const GAReport& report)
{
    QList<Jour> days;
    // One day per point of the series, so the list has the series' length and order.
    days.reserve(report.daily.size());
    for (const GADailyPoint& point : report.daily) {
        // The point is taken to UTC before its date is read, so a day stored at 00:00 UTC keeps
        // its calendar day whatever the local zone.
        days.append({point.date.toUTC().date(), point.users});
    }
    return days;
}

Detail detail(const AnalyticsStore& store,
              const QString& property,
              const QString& host,
              Language language,
              const QLocale& locale)
{
    Detail page;
    // The property page keys by the property alone, the host page by the store's combined key; the
    // same key then finds the previous report, realtime figures and breakdowns.
    page.cle = host.isEmpty() ? property : AnalyticsStore::hostKey(property, host);
    // Property reports and host reports are held in two separate maps.
    const QMap<QString, GAReport>& reports = host.isEmpty() ? store.reports() : store.hostReports();
    const auto report = reports.constFind(page.cle);
    page.rapport = report != reports.constEnd();
    // Without a report only the loading fields are set; `chargement` is true only while the store
    // loads, so an idle store with no report shows neither the loading row nor the content.
    if (!page.rapport) {
        page.chargement = store.isLoading();
        page.texteChargement = detailText(language, u"Chargement…", u"Loading…", u"Cargando…", u"Lädt…");
        return page;
    }
    // Only the host page gets a subtitle, naming its property and the period.
    if (!host.isEmpty()) {
        page.sousTitre =
            analyticsPage::nom(store, property) + QStringLiteral(" · ")
            + detailText(language, u"28 derniers jours", u"Last 28 days", u"Últimos 28 días", u"Letzte 28 Tage");
    }
    page.tuiles = tuiles(store, *report, page.cle, language);
    page.fiche = ficheTechnique(store, property, host, language);
    // The host table appears only on the property page, since a host page already is one row of
    // it.
    if (host.isEmpty()) {
        page.parSite = parSite(store, property, language, locale);
    }
    page.repartitions = repartitions(store, page.cle, language, locale);
    page.graphique.titre =
        detailText(language, u"Utilisateurs par jour", u"Users per day", u"Usuarios por día", u"Nutzer pro Tag");
    page.graphique.jours = jours(*report);
    return page;
}
} // namespace analyticsDetail
