/*
 * Builds what the Analytics page shows from the store, the settings and the sign-in state,
 * changing none of them. etat() picks which of five screens applies, titrePage() its title,
 * textes() every fixed text in the interface language, and overview() the table of properties with
 * a bold total row. content() gathers all four into one value. Figures go through nombre(), which
 * turns a missing value into a dash in secondary tint, so the table tells a figure not read apart
 * from 0.
 */
#include "analytics/ecran/AnalyticsContent.h"

#include "analytics/AnalyticsStore.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"

namespace analyticsPage
{
// The order of tests decides: connected, with property "properties/1" and host "", gives property;
// a host with an empty property gives overview, since the property is tested first.
Etat etat(const QString& googleClientID, bool isConnected, const QString& property, const QString& host)
{
    // The client ID comes first: a user still signed in whose ID was cleared is led back to the settings.
    if (text::trimmingWhiteSpaceAndLineBreaks(googleClientID).isEmpty()) {
        return Etat::setup;
    }
    if (!isConnected) {
        return Etat::connect;
    }
    if (property.isEmpty()) {
        return Etat::overview;
    }
    return host.isEmpty() ? Etat::property : Etat::host;
}

QString nom(const AnalyticsStore& store, const QString& property)
{
    // The first match in the store's list wins; a property the store does not list shows its
    // resource name instead.
    for (const GAPropertySummary& summary : store.properties()) {
        if (summary.property == property) {
            return summary.displayName;
        }
    }
    return property;
}

QString titrePage(const AnalyticsStore& store, const QString& property, const QString& host, Language language)
{
    // A host view is titled by the host alone, even when a property is chosen too.
    if (!host.isEmpty()) {
        return host;
    }
    if (!property.isEmpty()) {
        return nom(store, property);
    }
    // French and German share "Analyse".
    return pick(language,
                QStringLiteral("Analyse"),
                QStringLiteral("Analytics"),
                QStringLiteral("Analítica"),
                QStringLiteral("Analyse"));
}

Nombre nombre(std::optional<qint64> valeur, Teinte teinte, bool gras, const QLocale& locale)
{
    Nombre cell;
    cell.valeur = valeur;
    cell.gras = gras;
    // A value is formatted by numbers::grouped() for the locale; no value gives a dash in
    // secondary tint whatever tint was asked, while gras is kept either way.
    if (valeur) {
        cell.texte = numbers::grouped(*valeur, locale);
        cell.teinte = teinte;
    } else {
        cell.texte = QStringLiteral("—");
        cell.teinte = Teinte::secondaryText;
    }
    return cell;
}

Textes textes(Language language)
{
    // Each text is given in French, English, Spanish and German, the order pick() takes them in.
    const auto t = [language](const char16_t* fr, const char16_t* en, const char16_t* es, const char16_t* de) {
        return pick(language,
                    QString::fromUtf16(fr),
                    QString::fromUtf16(en),
                    QString::fromUtf16(es),
                    QString::fromUtf16(de));
    };
    // The host goes between the two halves of x.vide, so each language's sentence carries it in
    // the middle; the German half after it opens with "an" to finish the verb.
    const QString host = QLatin1String(analyticsHost);
    Textes x;
    x.titreCarte = t(u"Connecter Google Analytics",
                     u"Connect Google Analytics",
                     u"Conectar Google Analytics",
                     u"Google Analytics verbinden");
    x.aidePage =
        t(u"Les chiffres viennent de Google Analytics 4, via votre compte Google. Il faut donc un identifiant de "
          u"client OAuth (Réglages → Google) et, sur chaque site, son identifiant de propriété GA4. Sans cela, la "
          u"rubrique reste vide : ce n'est pas une panne.",
          u"The figures come from Google Analytics 4, through your Google account. This requires an OAuth client ID "
          u"(Settings → Google) and, on each site, its GA4 property ID. Without those, the section stays empty: that "
          u"is not a failure.",
          u"Las cifras proceden de Google Analytics 4, a través de su cuenta de Google. Para ello se necesita un ID "
          u"de cliente OAuth (Ajustes → Google) y, en cada sitio, su ID de propiedad GA4. Sin ellos, la sección queda "
          u"vacía: no es una avería.",
          u"Die Zahlen stammen aus Google Analytics 4, über Ihr Google-Konto. Dafür braucht es eine OAuth-Client-ID "
          u"(Einstellungen → Google) und auf jeder Website ihre GA4-Property-ID. Ohne diese bleibt der Bereich leer: "
          u"Das ist keine Störung.");
    x.aideSetup =
        t(u"Pour lire vos statistiques GA4, l'app a besoin d'un identifiant client OAuth de type « iOS » créé dans "
          u"Google Cloud Console (APIs et services → Identifiants), avec les API « Google Analytics Data » et "
          u"« Google Analytics Admin » activées. Collez cet identifiant dans les Réglages, puis revenez ici vous "
          u"connecter.",
          u"To read your GA4 statistics, the app needs an OAuth client ID of type “iOS” created in Google Cloud "
          u"Console (APIs & Services → Credentials), with the “Google Analytics Data” and “Google Analytics Admin” "
          u"APIs enabled. Paste that ID in Settings, then come back here to sign in.",
          u"Para leer sus estadísticas GA4, la app necesita un ID de cliente OAuth de tipo «iOS» creado en Google "
          u"Cloud Console (API y servicios → Credenciales), con las API «Google Analytics Data» y «Google Analytics "
          u"Admin» activadas. Pegue ese ID en Ajustes y vuelva aquí para iniciar sesión.",
          u"Um Ihre GA4-Statistiken zu lesen, braucht die App eine OAuth-Client-ID vom Typ „iOS“, erstellt in der "
          u"Google Cloud Console (APIs & Dienste → Anmeldedaten), mit aktivierten APIs „Google Analytics Data“ und "
          u"„Google Analytics Admin“. Fügen Sie diese ID in den Einstellungen ein und kommen Sie dann zum Anmelden "
          u"hierher zurück.");
    x.reglages = t(u"Ouvrir les Réglages", u"Open Settings", u"Abrir Ajustes", u"Einstellungen öffnen");
    x.connexion =
        t(u"Se connecter à Google", u"Sign in with Google", u"Iniciar sesión con Google", u"Mit Google anmelden");
    x.periode = t(u"28 derniers jours", u"Last 28 days", u"Últimos 28 días", u"Letzte 28 Tage");
    // Five headings: the property column, then one for each of the four numbers of a row and of
    // the total, in the same order.
    x.colonnes = {t(u"Propriété", u"Property", u"Propiedad", u"Property"),
                  t(u"Utilisateurs", u"Users", u"Usuarios", u"Nutzer"),
                  t(u"Sessions", u"Sessions", u"Sesiones", u"Sitzungen"),
                  t(u"Pages vues", u"Page views", u"Páginas vistas", u"Seitenaufrufe"),
                  t(u"Visiteurs", u"Visitors", u"Visitantes", u"Besucher")};
    x.rafraichir = t(u"Actualiser les données", u"Refresh data", u"Actualizar datos", u"Daten aktualisieren");
    x.deconnexion = t(u"Déconnecter", u"Sign out", u"Cerrar sesión", u"Abmelden");
    x.vide = t(u"Aucune propriété Google Analytics n'est lisible par ce compte. Créez-en une sur ",
               u"No Google Analytics property is readable by this account. Create one on ",
               u"Ninguna propiedad de Google Analytics es legible por esta cuenta. Cree una en ",
               u"Dieses Konto kann keine Google-Analytics-Property lesen. Legen Sie eine auf ")
             + host
             + t(u", ou demandez l'accès en lecture si elle appartient à un autre compte.",
                 u", or ask for read access if it belongs to another account.",
                 u", o pida acceso de lectura si pertenece a otra cuenta.",
                 u" an oder bitten Sie um Lesezugriff, wenn sie einem anderen Konto gehört.");
    x.legende =
        t(u"Pastille verte : Google a répondu, les chiffres sont à jour — un site sans visite affiche donc 0. "
          u"Rouge : le relevé a échoué. Grise : pas encore relevé.",
          u"Green dot: Google answered, figures are current — a site with no visit therefore shows 0. Red: the "
          u"reading failed. Grey: not read yet.",
          u"Punto verde: Google respondió, las cifras están al día — un sitio sin visitas muestra por tanto 0. Rojo: "
          u"la lectura falló. Gris: aún no leído.",
          u"Grüner Punkt: Google hat geantwortet, die Zahlen sind aktuell — eine Website ohne Besuch zeigt daher 0. "
          u"Rot: der Abruf ist fehlgeschlagen. Grau: noch nicht abgerufen.");
    return x;
}

Overview overview(const AnalyticsStore& store, Language language, const QLocale& locale)
{
    Overview result;
    // Loading state, error and emptiness are copied from the store as they are, independent of the
    // rows built below.
    result.isLoading = store.isLoading();
    result.erreur = store.lastError();
    result.vide = store.properties().isEmpty();

    qint64 users = 0;
    qint64 sessions = 0;
    qint64 pageViews = 0;
    qint64 live = 0;
    int reportCount = 0;
    for (const GAPropertySummary& summary : store.properties()) {
        Ligne ligne;
        ligne.property = summary.property;
        ligne.nom = summary.displayName;
        // A property with no status in the store shows as unknown.
        ligne.etat = store.etats().value(summary.property, SiteStatus::unknown);
        const auto report = store.reports().constFind(summary.property);
        const bool hasReport = report != store.reports().cend();
        // Reads one field of the property's report through a pointer to member; with no report for
        // the property every one of these cells becomes a dash.
        const auto figure = [&](qint64 GAReport::*field) -> std::optional<qint64> {
            return hasReport ? std::optional<qint64>((*report).*field) : std::nullopt;
        };
        ligne.nombres = {nombre(figure(&GAReport::users), Teinte::text, false, locale),
                         nombre(figure(&GAReport::sessions), Teinte::text, false, locale),
                         nombre(figure(&GAReport::pageViews), Teinte::text, false, locale),
                         {}};
        const auto now = store.realtime().constFind(summary.property);
        const bool hasNow = now != store.realtime().cend();
        // Tinted ok, unlike the three report figures; a property with no realtime entry gets a
        // dash.
        ligne.nombres[3] = nombre(hasNow ? std::optional<qint64>(*now) : std::nullopt, Teinte::ok, false, locale);
        // Only properties with a report add to the three report totals and to reportCount.
        if (hasReport) {
            ++reportCount;
            users += report->users;
            sessions += report->sessions;
            pageViews += report->pageViews;
        }
        // Users now are summed over every property with a realtime entry, even one without a
        // report: a report of 10 users with 2 now, plus a property with 3 now and no report,
        // totals 10 users and 5 now.
        live += hasNow ? *now : 0;
        result.lignes.append(std::move(ligne));
    }

    result.total.libelle = pick(language,
                                QStringLiteral("Total"),
                                QStringLiteral("Total"),
                                QStringLiteral("Total"),
                                QStringLiteral("Gesamt"));
    // No report at all: nothing to total, the users now included.
    const auto somme = [reportCount](qint64 value) {
        return reportCount > 0 ? std::optional<qint64>(value) : std::nullopt;
    };
    // Bold marks the total row; its last cell is tinted ok like the rows' column of users now.
    result.total.nombres = {nombre(somme(users), Teinte::text, true, locale),
                            nombre(somme(sessions), Teinte::text, true, locale),
                            nombre(somme(pageViews), Teinte::text, true, locale),
                            nombre(somme(live), Teinte::ok, true, locale)};
    return result;
}

Content content(const AnalyticsStore& store,
                const QString& googleClientID,
                bool isConnected,
                const QString& property,
                const QString& host,
                Language language,
                const QLocale& locale)
{
    Content result;
    // Each part is computed whatever the state, so overview() runs even on the setup or connect
    // screen, from whatever the store holds.
    result.etat = etat(googleClientID, isConnected, property, host);
    result.titre = titrePage(store, property, host, language);
    result.textes = textes(language);
    result.overview = overview(store, language, locale);
    return result;
}
} // namespace analyticsPage
