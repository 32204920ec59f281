/*
 * Computes the console quick view's content without widgets. vueRapideConsoleSources takes a
 * snapshot of the console's figures. vueRapideConsoleContent turns that snapshot into a title, a
 * loading flag and five tiles in a fixed order: tickets, orders, revenue, news and affiliation.
 * While the server reports unseen events, it also builds a list of at most five unseen events from
 * the cache. The result compares with ==, which lets the view skip redrawing.
 */
#include "dashboard/cards/VueRapideConsoleContent.h"

#include "console/Console.h"
#include "platform/text/Numbers.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>

namespace
{
// Largest number of news rows listed.
constexpr qsizetype vueRapideMaximum = 5;
// Dash shown for a missing revenue figure or a missing subject.
const QString vueRapideTiret = QStringLiteral("\u2014");

DashboardTile vueRapideTuile(const QString& cle,
                             const QString& titre,
                             const QString& valeur,
                             const QString& symbole,
                             const ThemeColor& teinte,
                             SidebarItem cible)
{
    // The key gets the console. prefix, so the view names the tickets tile
    // dashboard.tile.console.tickets. Each tile is a sidebar-form tile with its target.
    return DashboardTile{QStringLiteral("console.") + cle,
                         KPITile::Fields{titre, valeur, symbole, teinte, false, QString()},
                         QString(),
                         TileForm::sidebar,
                         nullptr,
                         std::move(cible)};
}

// Tooltip for the news tile in the four languages. It explains that reading events acknowledges
// nothing and that only the mark-all button does.
QString vueRapideInfoNouveautes(Language language)
{
    return pick(
        language,
        QStringLiteral(
            "FreeScout annonce lui-m\u00EAme ce qui arrive \u2014 nouvelle demande, r\u00E9ponse d'un client, "
            "r\u00E9ponse envoy\u00E9e, changement d'\u00E9tat. Le serveur range ces annonces dans une file "
            "que l'app vient lire : elle sait ainsi ce qui a chang\u00E9 depuis votre dernier passage, sans "
            "recomparer tous les tickets. Lire ne marque rien ; c'est \u00AB Tout marquer comme vu \u00BB qui "
            "acquitte."),
        QStringLiteral(
            "FreeScout announces what happens \u2014 a new request, a customer reply, a reply sent, a status "
            "change. The server files those announcements in a queue the app reads: it knows what changed "
            "since your last visit without re-comparing every ticket. Reading marks nothing; \u201CMark all "
            "as seen\u201D is what acknowledges."),
        QStringLiteral("FreeScout anuncia por s\u00ED mismo lo que ocurre \u2014 una nueva solicitud, la respuesta de "
                       "un cliente, una respuesta enviada, un cambio de estado. El servidor guarda esos avisos en una "
                       "cola que la app lee: as\u00ED sabe qu\u00E9 ha cambiado desde su \u00FAltima visita sin volver "
                       "a comparar todos los tickets. Leer no marca nada; es \u00AB Marcar todo como visto \u00BB lo "
                       "que los da por vistos."),
        QStringLiteral("FreeScout meldet selbst, was geschieht \u2014 eine neue Anfrage, eine Kundenantwort, eine "
                       "gesendete Antwort, eine Status\u00E4nderung. Der Server legt diese Meldungen in einer "
                       "Warteschlange ab, die die App liest: So wei\u00DF sie, was sich seit Ihrem letzten Besuch "
                       "ge\u00E4ndert hat, ohne alle Tickets neu zu vergleichen. Lesen markiert nichts; erst "
                       "\u201EAlles als gesehen markieren\u201C best\u00E4tigt."));
}

NouveauteConsole vueRapideNouveaute(const EvenementHelpdesk& evenement, const VueRapideConsoleSources& sources)
{
    // Symbol, tint and text come from the event's own label for the current language.
    const EvenementHelpdesk::Libelle libelle = evenement.libelle(sources.language);
    NouveauteConsole ligne;
    ligne.id = evenement.id;
    ligne.symbole = libelle.symbole;
    ligne.teinte = libelle.teinte;
    ligne.libelle = libelle.texte;
    // Ticket 42 becomes "#42". Without a number the field stays empty and no number label is
    // shown.
    if (evenement.numero) {
        ligne.numero = QStringLiteral("#") + QString::number(*evenement.numero);
    }
    // A missing origin gives an empty string, so the row shows no badge.
    ligne.origine = evenement.origine.value_or(QString());
    ligne.quand = evenement.quand(sources.now);
    ligne.sujet = evenement.sujet.value_or(vueRapideTiret);
    // Only events with a ticket number make an enabled row. The others keep a target built from
    // ticket 0 and an empty instance, but their row cannot be clicked.
    ligne.actif = evenement.numero.has_value();
    ligne.cible = SidebarItem::helpdeskTicket(evenement.instance.value_or(QString()), evenement.numero.value_or(0));
    return ligne;
}
} // namespace

VueRapideConsoleSources
vueRapideConsoleSources(const Console& console, qsizetype affiliations, const QDateTime& now, Language language)
{
    // Positional, so the order must follow VueRapideConsoleSources' fields, from configuree to
    // language.
    return {console.configuree(),
            console.resumeCharge(),
            console.ticketsOuverts(),
            console.ticketsTotal(),
            console.commandesTotal(),
            console.chiffreAffaires(),
            console.evenementsNonVus(),
            console.evenementsCache(),
            affiliations,
            now,
            language};
}

QString vueRapideConsoleChiffre(double chiffreAffaires)
{
    // Only a strictly positive amount is shown, with no decimal part because of %.0f. Zero or a
    // negative amount gives the dash.
    if (chiffreAffaires > 0) {
        return numbers::format(u"%.0f \u20AC", chiffreAffaires);
    }
    return vueRapideTiret;
}

VueRapideConsoleContent vueRapideConsoleContent(const VueRapideConsoleSources& sources)
{
    const Language language = sources.language;
    VueRapideConsoleContent content;
    // An unconfigured console hides the whole card.
    content.visible = sources.configuree;
    content.titre = pick(language,
                         QStringLiteral("Console (serveur)"),
                         QStringLiteral("Console (server)"),
                         QStringLiteral("Consola (servidor)"),
                         QStringLiteral("Konsole (Server)"));
    // The spinner shows until the summary has loaded.
    content.chargement = !sources.resumeCharge;
    // Any open ticket turns the tile amber. Its value reads open over total, for example 3 open of
    // 20 gives "3 / 20".
    const bool ticketsOuverts = sources.ticketsOuverts >= 1;
    content.tuiles.append(vueRapideTuile(QStringLiteral("tickets"),
                                         pick(language,
                                              QStringLiteral("Tickets ouverts"),
                                              QStringLiteral("Open tickets"),
                                              QStringLiteral("Tickets abiertos"),
                                              QStringLiteral("Offene Tickets")),
                                         QString::number(sources.ticketsOuverts) + QStringLiteral(" / ")
                                             + QString::number(sources.ticketsTotal),
                                         QStringLiteral("lifepreserver.fill"),
                                         ticketsOuverts ? Theme::amber() : Theme::ok(),
                                         SidebarItem::helpdesk()));
    content.tuiles.append(vueRapideTuile(QStringLiteral("commandes"),
                                         pick(language,
                                              QStringLiteral("Commandes"),
                                              QStringLiteral("Orders"),
                                              QStringLiteral("Pedidos"),
                                              QStringLiteral("Bestellungen")),
                                         QString::number(sources.commandesTotal),
                                         QStringLiteral("shippingbox"),
                                         Theme::sky(),
                                         SidebarItem::boutiques()));
    content.tuiles.append(vueRapideTuile(QStringLiteral("chiffre"),
                                         pick(language,
                                              QStringLiteral("Chiffre d'affaires"),
                                              QStringLiteral("Revenue"),
                                              QStringLiteral("Facturaci\u00F3n"),
                                              QStringLiteral("Umsatz")),
                                         vueRapideConsoleChiffre(sources.chiffreAffaires),
                                         QStringLiteral("eurosign.circle"),
                                         Theme::ok(),
                                         SidebarItem::boutiques()));
    const QString titreNouveautes = pick(language,
                                         QStringLiteral("Nouveaut\u00E9s"),
                                         QStringLiteral("What's new"),
                                         QStringLiteral("Novedades"),
                                         QStringLiteral("Neuigkeiten"));
    // This one flag chooses the bell symbol, the tile colour and whether a news list exists.
    const bool nonVus = sources.evenementsNonVus >= 1;
    DashboardTile nouveautes = vueRapideTuile(QStringLiteral("nouveautes"),
                                              titreNouveautes,
                                              QString::number(sources.evenementsNonVus),
                                              nonVus ? QStringLiteral("bell.badge.fill") : QStringLiteral("bell"),
                                              nonVus ? Theme::amber() : Theme::ok(),
                                              SidebarItem::helpdesk());
    // The news tile is the only one with a tooltip.
    nouveautes.tooltip = vueRapideInfoNouveautes(language);
    content.tuiles.append(nouveautes);
    // The affiliation tile uses a fixed colour instead of a theme colour.
    content.tuiles.append(vueRapideTuile(QStringLiteral("affiliation"),
                                         pick(language,
                                              QStringLiteral("Affiliation"),
                                              QStringLiteral("Affiliate"),
                                              QStringLiteral("Afiliaci\u00F3n"),
                                              QStringLiteral("Affiliate")),
                                         QString::number(sources.affiliations),
                                         QStringLiteral("percent"),
                                         ThemeColor::fixed(QStringLiteral("e37bd4")),
                                         SidebarItem::affiliation()));
    // The list exists whenever the server count is at least one. Its rows come only from cached
    // events not yet seen, so it can hold no rows if the cache has none.
    if (nonVus) {
        ListeNouveautes liste{titreNouveautes,
                              pick(language,
                                   QStringLiteral("Tout marquer comme vu"),
                                   QStringLiteral("Mark all as seen"),
                                   QStringLiteral("Marcar todo como visto"),
                                   QStringLiteral("Alles als gesehen markieren")),
                              {}};
        for (const EvenementHelpdesk& evenement : sources.evenementsCache) {
            // The check comes before appending, so the list stops at exactly five rows in cache
            // order.
            if (liste.lignes.size() == vueRapideMaximum) {
                break;
            }
            if (!evenement.vu) {
                liste.lignes.append(vueRapideNouveaute(evenement, sources));
            }
        }
        content.nouveautes = liste;
    }
    return content;
}
