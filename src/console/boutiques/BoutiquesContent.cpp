/*
 * Computes the shops page's texts, figures and rows as plain values, with no widget involved.
 * Every shown text passes through pick with the interface language, taking the French, English,
 * Spanish and German forms in that order. Shop keys come from ServiceDomaine, whose presents lists
 * the shop domains of the sites, and a key whose first character is upper-cased becomes a title or
 * a segment label. The row builders mark each row whose id differs from the final row's for a
 * separator. adresseAdmin turns a key and a post id into a wp-admin editor address.
 */
#include "console/boutiques/BoutiquesContent.h"

#include "console/records/ServiceDomaine.h"
#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"

using namespace Qt::StringLiterals;

namespace boutiques
{
Textes textes(Language language)
{
    Textes t;
    t.info = pick(
        language,
        u"Commandes et catalogue de vos boutiques WooCommerce, lus sur le serveur. Le chiffre d'affaires ne compte que les commandes terminées ou en cours de traitement."_s,
        u"Orders and catalogue of your WooCommerce shops, read on the server. Revenue counts only completed or processing orders."_s,
        u"Pedidos y catálogo de sus tiendas WooCommerce, leídos en el servidor. La facturación solo cuenta los pedidos completados o en proceso."_s,
        u"Bestellungen und Katalog Ihrer WooCommerce-Shops, vom Server gelesen. Der Umsatz zählt nur abgeschlossene oder in Bearbeitung befindliche Bestellungen."_s);
    t.verifier = pick(language, u"Vérifier maintenant"_s, u"Check now"_s, u"Comprobar ahora"_s, u"Jetzt prüfen"_s);
    t.derniereCommandes =
        pick(language, u"Dernières commandes"_s, u"Latest orders"_s, u"Últimos pedidos"_s, u"Letzte Bestellungen"_s);
    t.aucuneCommande = pick(language,
                            u"Aucune commande pour l'instant."_s,
                            u"No orders yet."_s,
                            u"Ningún pedido por ahora."_s,
                            u"Noch keine Bestellungen."_s);
    t.catalogue = pick(language, u"Catalogue"_s, u"Catalogue"_s, u"Catálogo"_s, u"Katalog"_s);
    return t;
}

// An empty key is returned unchanged, so `at(0)` below is never reached on an empty string.
QString enTete(const QString& cle)
{
    if (cle.isEmpty()) {
        return cle;
    }
    // The first character, not the first UTF-16 unit: a key may begin outside the basic plane.
    const qsizetype longueur = cle.at(0).isHighSurrogate() && cle.size() > 1 ? 2 : 1;
    // For "alpha", longueur is 1 and the result is "A" + "lpha". A lone high surrogate at the end
    // still takes length 1.
    return cle.left(longueur).toUpper() + cle.mid(longueur);
}

QString titre(const std::optional<QString>& domaine, Language language)
{
    const QString mot = pick(language, u"Boutiques"_s, u"Shops"_s, u"Tiendas"_s, u"Shops"_s);
    if (!domaine) {
        return mot;
    }
    // The dash is followed by the shop's key with its first character upper-cased, not by the full
    // domain text.
    return mot + u" — "_s + enTete(ServiceDomaine{*domaine}.cle());
}

QString chiffreAffaires(double ca)
{
    // For example, 1234.5 gives "1234.50", with no thousands separator in any language.
    return QString::number(ca, 'f', 2); // QString::number ignores the locale
}

QList<KPITile::Fields> tuiles(double ca, qint64 payees, qsizetype commandes, qsizetype produits, Language language)
{
    // Fixed order: revenue, paid orders, orders and products. The view passes the order and
    // product counts as the sizes of its loaded lists, so they count rows, not the shop's totals.
    return {
        {pick(language, u"Chiffre d'affaires"_s, u"Revenue"_s, u"Facturación"_s, u"Umsatz"_s),
         chiffreAffaires(ca),
         u"eurosign.circle"_s,
         Theme::ok(),
         false,
         QString()},
        {pick(language, u"Commandes payées"_s, u"Paid orders"_s, u"Pedidos pagados"_s, u"Bezahlte Bestellungen"_s),
         QString::number(payees),
         u"checkmark.seal"_s,
         Theme::sky(),
         false,
         QString()},
        {pick(language, u"Commandes"_s, u"Orders"_s, u"Pedidos"_s, u"Bestellungen"_s),
         QString::number(commandes),
         u"shippingbox"_s,
         Theme::sky(),
         false,
         QString()},
        {pick(language, u"Produits"_s, u"Products"_s, u"Productos"_s, u"Produkte"_s),
         QString::number(produits),
         u"tag"_s,
         Theme::horizon(),
         false,
         QString()},
    };
}

QList<Segment> segments(const QList<Site*>& sites)
{
    QList<Segment> liste;
    // The segments keep whatever order presents returns, and each label is the key passed through
    // enTete.
    for (const ServiceDomaine& boutique : ServiceDomaine::presents(sites, u"shop"_s)) {
        const QString cle = boutique.cle();
        liste.append({cle, enTete(cle)});
    }
    return liste;
}

// When the page is opened for a domain, that domain's key wins even if no site has it. Otherwise
// the first shop domain's key is used, and an empty string means there is no shop at all.
QString cleInitiale(const std::optional<QString>& domaine, const QList<Site*>& sites)
{
    if (domaine) {
        return ServiceDomaine{*domaine}.cle();
    }
    const QList<ServiceDomaine> boutiques = ServiceDomaine::presents(sites, u"shop"_s);
    return boutiques.isEmpty() ? QString() : boutiques.first().cle();
}

QList<LigneCommande> lignesCommandes(const QList<Commande>& commandes, Language language)
{
    QList<LigneCommande> lignes;
    lignes.reserve(commandes.size());
    // The row separator compares ids, not positions: each row whose id differs from the final
    // row's id gets a separator. On an empty list the value 0 is never used.
    const qint64 dernier = commandes.isEmpty() ? 0 : commandes.last().id;
    for (const Commande& commande : commandes) {
        LigneCommande ligne;
        ligne.id = commande.id;
        ligne.numero = u"#"_s + QString::number(commande.id);
        // An empty customer name falls back to the billing email. An email that is present but
        // empty is still used as it stands.
        if (commande.client && !commande.client->isEmpty()) {
            ligne.client = *commande.client;
        } else if (commande.billing_email) {
            ligne.client = *commande.billing_email;
        } else {
            ligne.client = u"—"_s;
        }
        ligne.etat = commande.etat(language);
        // A total of "49.90" with currency "EUR" gives "49.90 EUR". A missing total shows "0", and
        // a missing currency adds nothing after the space.
        ligne.montant = commande.total_amount.value_or(u"0"_s) + u" "_s + commande.currency.value_or(QString());
        // Keeps the first ten characters of the GMT creation time; when that time is absent, the
        // date is empty.
        ligne.date = commande.date_created_gmt.value_or(QString()).left(10);
        ligne.separateur = commande.id != dernier;
        lignes.append(ligne);
    }
    return lignes;
}

QList<LigneProduit> lignesProduits(const QList<Produit>& produits, Language language)
{
    QList<LigneProduit> lignes;
    lignes.reserve(produits.size());
    const qint64 dernier = produits.isEmpty() ? 0 : produits.last().id;
    for (const Produit& produit : produits) {
        LigneProduit ligne;
        ligne.id = produit.id;
        ligne.titre = produit.post_title.value_or(u"—"_s);
        // Any status other than exactly "publish", an empty one included, earns the draft badge.
        if (produit.post_status != u"publish"_s) {
            ligne.brouillon = pick(language, u"brouillon"_s, u"draft"_s, u"borrador"_s, u"Entwurf"_s);
        }
        // The sales badge appears only when the count is present and is not exactly "0".
        if (produit.ventes && *produit.ventes != u"0"_s) {
            ligne.ventes =
                *produit.ventes + u" "_s + pick(language, u"ventes"_s, u"sales"_s, u"ventas"_s, u"Verkäufe"_s);
        }
        ligne.prix = produit.prix.value_or(u"—"_s);
        ligne.separateur = produit.id != dernier;
        lignes.append(ligne);
    }
    return lignes;
}

std::optional<QString> adresseAdmin(const QList<Site*>& sites, const QString& cle, qint64 post)
{
    std::optional<QString> hote;
    // First the site itself, which keeps the host as the user wrote it. Its apex domain must carry exactly
    // this key: a key found inside a longer label ("alpha" in "superalpha.com") is another shop.
    for (const Site* site : sites) {
        const QString host = site->host();
        if (host.startsWith(u"shop."_s) && ServiceDomaine{site->apexDomain()}.cle() == cle) {
            hote = host;
            break;
        }
    }
    // Second pass: there is no matching site host, so the host is built from "shop." and the first
    // shop domain that has this key.
    if (!hote) {
        for (const ServiceDomaine& boutique : ServiceDomaine::presents(sites, u"shop"_s)) {
            if (boutique.cle() == cle) {
                hote = u"shop."_s + boutique.domaine;
                break;
            }
        }
    }
    if (!hote) {
        return std::nullopt;
    }
    return u"https://"_s + *hote + u"/wp-admin/post.php?post="_s + QString::number(post) + u"&action=edit"_s;
}
} // namespace boutiques
