/*
 * Supplies the useful-links page. A fixed constexpr table of outside consoles gives each row a
 * name, web address, symbol name and one-line purpose in four languages. liens converts that table
 * once into LienUtile values, in table order, which is also the display order. infoLiens gives the
 * header text for a family. Both functions switch on FamilleLiens, whose only case here is google,
 * and hand back the same data for it.
 */
#include "app/help/LienUtile.h"

namespace
{
// One raw row of the table, held as UTF-8 literals so the whole array can be constexpr and need no
// construction at start-up.
struct Ligne
{
    const char8_t* titre;
    const char8_t* adresse;
    const char8_t* symbole;
    // The four purpose texts, in the same order as the four strings passed to LString elsewhere in
    // these files: French, English, Spanish, German.
    const char8_t* detail[4];
};

// clang-format off
constexpr Ligne google[] = {
    {u8"Search Console", u8"https://search.google.com/search-console", u8"magnifyingglass",
     {u8"Indexation, requêtes, erreurs d'exploration, sitemaps", u8"Indexing, queries, crawl errors, sitemaps",
      u8"Indexación, consultas, errores de rastreo, sitemaps", u8"Indexierung, Suchanfragen, Crawling-Fehler, Sitemaps"}},
    {u8"Google Analytics", u8"https://analytics.google.com", u8"chart.bar.xaxis",
     {u8"Audience et propriétés GA4", u8"Audience and GA4 properties", u8"Audiencia y propiedades GA4",
      u8"Publikum und GA4-Properties"}},
    {u8"Tag Manager", u8"https://tagmanager.google.com", u8"tag",
     {u8"Balises et déclencheurs des sites", u8"Site tags and triggers", u8"Etiquetas y activadores de los sitios",
      u8"Tags und Trigger der Websites"}},
    {u8"Google Cloud Console", u8"https://console.cloud.google.com", u8"cloud",
     {u8"Projets, facturation, API activées", u8"Projects, billing, enabled APIs",
      u8"Proyectos, facturación, API activadas", u8"Projekte, Abrechnung, aktivierte APIs"}},
    {u8"Google Cloud — API", u8"https://console.cloud.google.com/apis/credentials", u8"key",
     {u8"Identifiants OAuth et clés d'API", u8"OAuth credentials and API keys", u8"Credenciales OAuth y claves de API",
      u8"OAuth-Anmeldedaten und API-Schlüssel"}},
    {u8"Postmaster Tools", u8"https://postmaster.google.com", u8"envelope.badge",
     {u8"Réputation d'envoi des domaines chez Gmail", u8"Domain sending reputation at Gmail",
      u8"Reputación de envío de los dominios en Gmail", u8"Versandreputation der Domains bei Gmail"}},
    {u8"reCAPTCHA", u8"https://www.google.com/recaptcha/admin", u8"checkmark.shield",
     {u8"Clés reCAPTCHA des formulaires", u8"reCAPTCHA keys for forms", u8"Claves reCAPTCHA de los formularios",
      u8"reCAPTCHA-Schlüssel der Formulare"}},
    {u8"Google Business Profile", u8"https://business.google.com", u8"storefront",
     {u8"Fiches d'établissement sur Google Maps", u8"Business listings on Google Maps",
      u8"Fichas de empresa en Google Maps", u8"Unternehmensprofile in Google Maps"}},
    {u8"Merchant Center", u8"https://merchants.google.com", u8"bag",
     {u8"Produits des boutiques dans Google Shopping", u8"Shop products in Google Shopping",
      u8"Productos de las tiendas en Google Shopping", u8"Shop-Produkte in Google Shopping"}},
    {u8"Google Ads", u8"https://ads.google.com", u8"megaphone",
     {u8"Campagnes publicitaires", u8"Ad campaigns", u8"Campañas publicitarias", u8"Werbekampagnen"}},
    {u8"AdSense", u8"https://adsense.google.com", u8"dollarsign.circle",
     {u8"Revenus publicitaires des sites", u8"Site ad revenue", u8"Ingresos publicitarios de los sitios",
      u8"Werbeeinnahmen der Websites"}},
    {u8"PageSpeed Insights", u8"https://pagespeed.web.dev", u8"speedometer",
     {u8"Vitesse et Core Web Vitals d'une page", u8"Page speed and Core Web Vitals",
      u8"Velocidad y Core Web Vitals de una página", u8"Seitengeschwindigkeit und Core Web Vitals"}},
    {u8"Rich Results Test", u8"https://search.google.com/test/rich-results", u8"list.bullet.rectangle",
     {u8"Vérifier les données structurées d'une page", u8"Check a page's structured data",
      u8"Comprobar los datos estructurados de una página", u8"Strukturierte Daten einer Seite prüfen"}},
    {u8"Firebase", u8"https://console.firebase.google.com", u8"flame",
     {u8"Projets Firebase des apps", u8"Firebase projects for apps", u8"Proyectos Firebase de las apps",
      u8"Firebase-Projekte der Apps"}},
    {u8"Google Account", u8"https://myaccount.google.com/security", u8"lock.shield",
     {u8"Sécurité du compte : mots de passe d'application, appareils, accès tiers",
      u8"Account security: app passwords, devices, third-party access",
      u8"Seguridad de la cuenta: contraseñas de aplicación, dispositivos, acceso de terceros",
      u8"Kontosicherheit: App-Passwörter, Geräte, Drittanbieterzugriff"}},
};
// clang-format on

} // namespace

// The list is a function-local static, so it is built on the first call only, with initialisation
// that C++ makes thread-safe. Every caller then shares that one list through the const reference.
const QList<LienUtile>& liens(FamilleLiens famille)
{
    static const QList<LienUtile> googleLinks = [] {
        QList<LienUtile> list;
        for (const Ligne& ligne : google) {
            // fromUtf8 decodes each literal, so accented purpose texts and the dash in a console
            // name come through intact; the console name takes no LString because it is the same
            // in every language.
            list.append(LienUtile{QString::fromUtf8(ligne.titre),
                                  LString{QString::fromUtf8(ligne.detail[0]),
                                          QString::fromUtf8(ligne.detail[1]),
                                          QString::fromUtf8(ligne.detail[2]),
                                          QString::fromUtf8(ligne.detail[3])},
                                  QString::fromUtf8(ligne.adresse),
                                  QString::fromUtf8(ligne.symbole)});
        }
        return list;
    }();
    // Every case falls through to the single cached list; a new family would need its own table
    // and case to return different links.
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    return googleLinks;
}

// Unlike liens, this builds a fresh LString on each call rather than caching it.
LString infoLiens(FamilleLiens famille)
{
    switch (famille) {
    case FamilleLiens::google:
        break;
    }
    // The four sentences follow the same language order as the table's detail texts.
    return LString{
        QStringLiteral("Les consoles utiles, ouvertes dans le navigateur avec le compte qui y est connecté."),
        QStringLiteral("Useful consoles, opened in the browser with the account signed in there."),
        QStringLiteral("Las consolas útiles, abiertas en el navegador con la cuenta conectada."),
        QStringLiteral("Nützliche Konsolen, im Browser mit dem dort angemeldeten Konto geöffnet.")};
}
