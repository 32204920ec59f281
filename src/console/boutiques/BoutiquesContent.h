#pragma once

#include "console/records/Commande.h"
#include "console/records/EtatAffiche.h"
#include "console/records/Produit.h"
#include "model/Language.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <optional>

class Site;

// What the shops screen shows, computed from its state without any widget: the texts in the interface
// language, the figures, the rows of the two cards and the address of a post's editor page.
namespace boutiques
{
/// The page's fixed texts in one language.
struct Textes
{
    QString info;
    QString verifier;
    QString derniereCommandes;
    QString aucuneCommande;
    QString catalogue;
};
Textes textes(Language language);

/// "Boutiques", or "Boutiques — Alpha" for the shop of `domaine` (its key, first character upper-cased).
QString titre(const std::optional<QString>& domaine, Language language);

/// `cle` with its first character upper-cased, the rest unchanged.
QString enTete(const QString& cle);

/// The revenue as shown: two decimals and a point, no grouping, in every language.
QString chiffreAffaires(double ca);

/// The four figures: revenue, paid orders, orders and products.
QList<KPITile::Fields> tuiles(double ca, qint64 payees, qsizetype commandes, qsizetype produits, Language language);

/// One picker segment: the shop key it selects and its label.
struct Segment
{
    QString cle;
    QString libelle;

    bool operator==(const Segment&) const = default;
};
/// One segment per shop domain of the sites, in plain text order.
QList<Segment> segments(const QList<Site*>& sites);

/// The key the page takes when it comes on screen: that of `domaine` when given, else that of the first
/// shop domain of the sites, else empty.
QString cleInitiale(const std::optional<QString>& domaine, const QList<Site*>& sites);

struct LigneCommande
{
    qint64 id = 0;
    QString numero; // "#12"
    QString client; // the customer's name, else the billing address, else "—"
    EtatAffiche etat{QString(), Theme::secondaryText()};
    QString montant; // "49.90 EUR"
    QString date;    // "2024-05-02"
    bool separateur = false;

    bool operator==(const LigneCommande&) const = default;
};
QList<LigneCommande> lignesCommandes(const QList<Commande>& commandes, Language language);

struct LigneProduit
{
    qint64 id = 0;
    QString titre;
    std::optional<QString> brouillon; // the draft badge, for a product not published
    std::optional<QString> ventes;    // the sales badge, for a product that has sold
    QString prix;
    bool separateur = false;

    bool operator==(const LigneProduit&) const = default;
};
QList<LigneProduit> lignesProduits(const QList<Produit>& produits, Language language);

/// The editor page of post `post` on the shop of key `cle`: on the host of the first shop site whose apex
/// domain has that key, else on "shop." and the first shop domain with that key. Absent when no site
/// matches.
std::optional<QString> adresseAdmin(const QList<Site*>& sites, const QString& cle, qint64 post);
} // namespace boutiques
