#pragma once

#include "model/Language.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/theme/ThemeColor.h"
#include "wordpress/woocommerce/WooRecords.h"

#include <QList>
#include <QString>

#include <optional>

// What the shop card and the shop detail sheet show, computed from what Woo returned: texts in the interface
// language, values and tints. The widgets only draw it.

/// The amount in the currency format of `language` for the ISO code `code`; "%.2f %@" (amount with two
/// decimals and a point, a space, the code) when the format cannot be made.
QString monnaie(double amount, const QString& code, Language language);
/// In the interface language.
QString monnaie(double amount, const QString& code);

/// The colour of an order status: the theme colour of Woo::statusTint's token, the secondary text colour for
/// the others.
const ThemeColor& teinteStatut(const QString& status);

/// The shop word: "Boutique", "Store", "Tienda", "Shop".
QString boutiqueMot(Language language);

// What a shop screen has received so far. A load fills it step by step and never empties it.
struct BoutiqueEtat
{
    std::optional<WooStats> stats;
    QList<WooStatusTotal> totals;
    QList<WooOrder> orders;
    QList<WooTopSeller> sellers;
    QString errorText;
};

// One order as a single line.
struct LigneCommandeContent
{
    ThemeColor dot;
    QString number;              // "#" + the order number
    QString customer;            // shop text: shown as plain text
    std::optional<QString> date; // medium date and short time
    QString amount;              // the total in the order's own currency; 0 when the total is not a number
};
LigneCommandeContent ligneCommande(const WooOrder& order, Language language);

// ---- the card ----

// One small key figure of the card.
struct MiniKPI
{
    QString title;
    QString value;
    ThemeColor tint;
};

struct BoutiqueCardContent
{
    enum class Display {
        loading, // nothing yet: a progress indicator
        error,   // the error label in place of the figures
        figures, // the four figures and the first order rows
    };

    QString title;        // "Boutique"...
    QString detailButton; // "Détail de la boutique"...
    Display display = Display::loading;
    QString errorText;
    QList<MiniKPI> figures;                // four, when figures are shown
    QList<LigneCommandeContent> orderRows; // at most three
};

/// The orders in "processing" or "on-hold" (exact slugs; every matching entry counts).
qint64 boutiqueAFaire(const QList<WooStatusTotal>& totals);

BoutiqueCardContent boutiqueCardContent(const BoutiqueEtat& etat, Language language);

// ---- the detail sheet ----

struct BoutiqueStatusRow
{
    QString slug;
    ThemeColor dot;
    QString name; // shop text
    QString total;
};

struct BoutiqueSellerRow
{
    qint64 productID = 0;
    QString name;     // shop text
    QString quantity; // "12 vendus"
};

struct BoutiqueDetailContent
{
    QString header; // "Boutique — <name>"
    QString cancel;
    QString refresh; // the refresh button's text (its tooltip)
    bool loading = false;
    QString errorText;            // empty: no error label
    QList<KPITile::Fields> tiles; // empty until the month report has arrived

    bool showsStatuses = false; // the status section, when totals are not empty
    QString statusTitle;
    QList<BoutiqueStatusRow> statusRows; // the entries with at least one order

    bool showsSellers = false;
    QString sellersTitle;
    QList<BoutiqueSellerRow> sellerRows;

    QString ordersTitle;
    QString noOrders; // shown when there are no orders; empty otherwise
    QList<LigneCommandeContent> orderRows;
};

BoutiqueDetailContent
boutiqueDetailContent(const QString& siteName, const BoutiqueEtat& etat, bool loading, Language language);
