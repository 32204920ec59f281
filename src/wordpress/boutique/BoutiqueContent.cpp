/*
 * Derives what the shop card and the shop detail sheet display from a BoutiqueEtat, turning the
 * reports into localized titles, formatted numbers and theme tints. For the card it picks one
 * display, with an error first, then figures, then loading, and keeps four figures and at most
 * three orders. For the sheet it fills every section it has data for, with any error shown beside
 * them. Shared helpers format money with a fallback, map a status to a colour and build one order
 * line, so both screens word and colour an order alike.
 */
#include "wordpress/boutique/BoutiqueContent.h"

#include "model/AppSettings.h"
#include "platform/text/CurrencyFormat.h"
#include "platform/text/Numbers.h"
#include "platform/ui/theme/Theme.h"
#include "wordpress/woocommerce/Woo.h"

namespace
{
// This dash stands in for the average basket when there is no order to divide by.
const QString boutiqueDash = QStringLiteral("—");

QString boutiqueNetRevenueTitle(Language language)
{
    // The arguments to pick go French, English, Spanish, German, in that order in every call here.
    return pick(language,
                QStringLiteral("CA net du mois"),
                QStringLiteral("Net revenue (month)"),
                QStringLiteral("Ingresos netos (mes)"),
                QStringLiteral("Nettoumsatz (Monat)"));
}

QString boutiqueOrdersTitle(Language language)
{
    return pick(language,
                QStringLiteral("Commandes du mois"),
                QStringLiteral("Orders (month)"),
                QStringLiteral("Pedidos (mes)"),
                QStringLiteral("Bestellungen (Monat)"));
}

QString boutiqueBasketTitle(Language language)
{
    return pick(language,
                QStringLiteral("Panier moyen"),
                QStringLiteral("Average basket"),
                QStringLiteral("Cesta media"),
                QStringLiteral("Ø Warenkorb"));
}

// The month amounts carry no currency: the reports are read as euros.
QString boutiqueBasket(const WooStats& stats, Language language)
{
    // Guards the division, so a zero or negative order count shows a dash instead of an infinite
    // or NaN amount. For example, 250.0 net over 4 orders gives 62.5, formatted as euros.
    if (stats.orders < 1) {
        return boutiqueDash;
    }
    return monnaie(stats.netSales / static_cast<double>(stats.orders), QStringLiteral("EUR"), language);
}
} // namespace

QString monnaie(double amount, const QString& code, Language language)
{
    // The call yields nothing when no currency format can be built for this code and locale. The
    // fallback then prints 12.5 with "EUR" as "12.50 EUR".
    if (const std::optional<QString> text = numbers::currency(amount, code, language::rawValue(language))) {
        return *text;
    }
    return numbers::format(u"%.2f %@", amount, code);
}

QString monnaie(double amount, const QString& code)
{
    // The interface language is read at the moment of the call.
    return monnaie(amount, code, AppSettings::shared().language());
}

const ThemeColor& teinteStatut(const QString& status)
{
    // Woo::statusTint reduces a status to a colour token. The four known tokens map to theme
    // colours, and any other token gets the secondary text colour.
    const QString token = Woo::statusTint(status);
    if (token == u"ok") {
        return Theme::ok();
    }
    if (token == u"sky") {
        return Theme::sky();
    }
    if (token == u"amber") {
        return Theme::amber();
    }
    if (token == u"down") {
        return Theme::down();
    }
    return Theme::secondaryText();
}

QString boutiqueMot(Language language)
{
    return pick(language,
                QStringLiteral("Boutique"),
                QStringLiteral("Store"),
                QStringLiteral("Tienda"),
                QStringLiteral("Shop"));
}

LigneCommandeContent ligneCommande(const WooOrder& order, Language language)
{
    // The row starts with no date and an empty amount. The date is added only when the order has
    // one.
    LigneCommandeContent row{teinteStatut(order.status), u'#' + order.number, order.customer, std::nullopt, {}};
    if (order.date) {
        row.date = vrnFormatted(*order.date, language);
    }
    // A total that does not parse as a number shows as 0 in the order's currency, rather than
    // dropping the row.
    row.amount = monnaie(numbers::parseDouble(order.total).value_or(0), order.currency, language);
    return row;
}

qint64 boutiqueAFaire(const QList<WooStatusTotal>& totals)
{
    // This adds the totals rather than counting entries. For example, processing 3 and on-hold 2
    // beside completed 10 give 5, and the slugs must match exactly.
    qint64 sum = 0;
    for (const WooStatusTotal& total : totals) {
        if (total.slug == u"processing" || total.slug == u"on-hold") {
            sum += total.total;
        }
    }
    return sum;
}

BoutiqueCardContent boutiqueCardContent(const BoutiqueEtat& etat, Language language)
{
    // The content starts in the loading display with no figures, which is what is returned when no
    // report has arrived.
    BoutiqueCardContent content;
    content.title = boutiqueMot(language);
    content.detailButton = pick(language,
                                QStringLiteral("Détail de la boutique"),
                                QStringLiteral("Store details"),
                                QStringLiteral("Detalle de la tienda"),
                                QStringLiteral("Shop-Details"));
    // Once a call has failed, the figures already loaded stay hidden behind its message.
    if (!etat.errorText.isEmpty()) {
        content.display = BoutiqueCardContent::Display::error;
        content.errorText = etat.errorText;
        return content;
    }
    // Without the month report the display stays on loading, so totals or orders alone never bring
    // up the figures.
    if (!etat.stats) {
        return content;
    }
    content.display = BoutiqueCardContent::Display::figures;
    const WooStats& stats = *etat.stats;
    // The "to process" figure turns amber as soon as one order waits, and ok-coloured at 0.
    const qint64 aFaire = boutiqueAFaire(etat.totals);
    content.figures = {
        {boutiqueNetRevenueTitle(language), monnaie(stats.netSales, QStringLiteral("EUR"), language), Theme::ok()},
        {boutiqueOrdersTitle(language), numbers::integer(stats.orders), Theme::sky()},
        {pick(language,
              QStringLiteral("À traiter"),
              QStringLiteral("To process"),
              QStringLiteral("Por procesar"),
              QStringLiteral("Zu bearbeiten")),
         numbers::integer(aFaire),
         aFaire > 0 ? Theme::amber() : Theme::ok()},
        {boutiqueBasketTitle(language), boutiqueBasket(stats, language), Theme::horizon()},
    };
    // The first() call needs a count within the list size, hence the min: two orders give two
    // rows, and fifteen give three.
    for (const WooOrder& order : etat.orders.first(std::min<qsizetype>(3, etat.orders.size()))) {
        content.orderRows.append(ligneCommande(order, language));
    }
    return content;
}

BoutiqueDetailContent
boutiqueDetailContent(const QString& siteName, const BoutiqueEtat& etat, bool loading, Language language)
{
    BoutiqueDetailContent content;
    // The header reads, for example, "Store — " followed by the site name.
    content.header = boutiqueMot(language) + QStringLiteral(" — ") + siteName;
    content.cancel = motsCommuns::annuler(language);
    content.refresh = pick(language,
                           QStringLiteral("Actualiser les données"),
                           QStringLiteral("Refresh data"),
                           QStringLiteral("Actualizar datos"),
                           QStringLiteral("Daten aktualisieren"));
    // The loading flag comes from the caller, not from the state: the sheet tracks it itself.
    content.loading = loading;
    // The error sits beside whatever was loaded, unlike on the card, where it replaces the
    // figures.
    content.errorText = etat.errorText;
    // The four tiles appear only once the month report is in. The sheet adds items sold, which the
    // card does not show.
    if (etat.stats) {
        const WooStats& stats = *etat.stats;
        content.tiles = {
            {boutiqueNetRevenueTitle(language),
             monnaie(stats.netSales, QStringLiteral("EUR"), language),
             QStringLiteral("eurosign.circle"),
             Theme::ok(),
             false,
             QString()},
            {boutiqueOrdersTitle(language),
             numbers::integer(stats.orders),
             QStringLiteral("shippingbox"),
             Theme::sky(),
             false,
             QString()},
            {pick(language,
                  QStringLiteral("Articles vendus"),
                  QStringLiteral("Items sold"),
                  QStringLiteral("Artículos vendidos"),
                  QStringLiteral("Verkaufte Artikel")),
             numbers::integer(stats.items),
             QStringLiteral("cube.box"),
             Theme::horizon(),
             false,
             QString()},
            {boutiqueBasketTitle(language),
             boutiqueBasket(stats, language),
             QStringLiteral("cart"),
             Theme::amber(),
             false,
             QString()},
        };
    }
    // The section shows once totals have arrived, even if every total is zero and it holds only
    // its title.
    content.showsStatuses = !etat.totals.isEmpty();
    content.statusTitle = pick(language,
                               QStringLiteral("Commandes par statut"),
                               QStringLiteral("Orders by status"),
                               QStringLiteral("Pedidos por estado"),
                               QStringLiteral("Bestellungen nach Status"));
    for (const WooStatusTotal& total : etat.totals) {
        // Statuses with no orders are left out of the rows.
        if (total.total > 0) {
            content.statusRows.append(
                {total.slug, teinteStatut(total.slug), total.name, numbers::format(u"%lld", total.total)});
        }
    }
    content.showsSellers = !etat.sellers.isEmpty();
    content.sellersTitle = pick(language,
                                QStringLiteral("Meilleures ventes (mois)"),
                                QStringLiteral("Top sellers (month)"),
                                QStringLiteral("Más vendidos (mes)"),
                                QStringLiteral("Bestseller (Monat)"));
    // The unit follows the quantity, so 12 becomes "12 sold" in English.
    const QString unit = pick(language,
                              QStringLiteral("vendus"),
                              QStringLiteral("sold"),
                              QStringLiteral("vendidos"),
                              QStringLiteral("verkauft"));
    for (const WooTopSeller& seller : etat.sellers) {
        content.sellerRows.append(
            {seller.productID, seller.name, numbers::format(u"%lld", seller.quantity) + u' ' + unit});
    }
    content.ordersTitle = pick(language,
                               QStringLiteral("Dernières commandes"),
                               QStringLiteral("Latest orders"),
                               QStringLiteral("Últimos pedidos"),
                               QStringLiteral("Letzte Bestellungen"));
    // This depends on the list alone, so the text also shows while orders have not arrived yet or
    // after an earlier step failed.
    if (etat.orders.isEmpty()) {
        content.noOrders = pick(language,
                                QStringLiteral("Aucune commande."),
                                QStringLiteral("No orders."),
                                QStringLiteral("Sin pedidos."),
                                QStringLiteral("Keine Bestellungen."));
    }
    // Every received order gets a row here, not just three; the sheet asks for fifteen.
    for (const WooOrder& order : etat.orders) {
        content.orderRows.append(ligneCommande(order, language));
    }
    return content;
}
