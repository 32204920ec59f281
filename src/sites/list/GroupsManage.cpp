/*
 * Holds the pure helpers behind the group sheet: the palette colour of an order, the values of a
 * new group, the items of a colour menu, and group deletion followed by a save. It also holds the
 * sheet's texts, each chosen by `pick` from a French, English, Spanish and German variant, with
 * the delete and cancel texts shared through `motsCommuns`. `nouveauGroupe` uses
 * `couleurDeGroupe`, so a new group's colour follows from its order.
 */
#include "sites/list/GroupsManage.h"

#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "wordpress/WordPress.h"

#include <algorithm>

// C++ `%` keeps the sign of the dividend, so the remainder is shifted into range. With a palette
// of 8 entries, order -3 gives -3 % 8 = -3, then +8 = 5, then 5 % 8 = 5; order 10 gives 2, then
// 10, then 2.
QString couleurDeGroupe(qint64 order)
{
    const auto& palette = Theme::groupPalette();
    const auto size = qint64(palette.size());
    return palette[std::size_t(((order % size) + size) % size)];
}

NouveauGroupe nouveauGroupe(const QList<qint64>& orders, Language language)
{
    // The new order is one past the highest, whatever the gaps or duplicates: orders {0, 3, 1}
    // give 4, {2, 2} give 3, and no groups give 0.
    const qint64 order = orders.isEmpty() ? 0 : *std::max_element(orders.cbegin(), orders.cend()) + 1;
    return {order, groupsManage::nouveauGroupe(language), couleurDeGroupe(order)};
}

QList<CouleurGroupeItem> menuCouleurs(const QString& colorHex)
{
    QList<CouleurGroupeItem> items;
    for (const QString& hex : Theme::groupPalette()) {
        // The comparison is exact and case-sensitive, so a group colour that is not spelled
        // exactly as a palette entry leaves every item unchecked.
        items.append({hex, hex == colorHex ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.fill")});
    }
    return items;
}

bool deleteGroup(SiteGroup& group, store::ModelContext& context)
{
    // The sites are visited before `remove`, while the group still lists them.
    for (Site* site : group.sites()) {
        WordPress::purgePasswordWhenRemoved(*site, context); // the cascade removes them with the group
    }
    context.remove(group);
    // Returns the save's result; on a refusal the removal stays pending in the context.
    return VRN_ENREGISTRER(context);
}

namespace groupsManage
{
QString titre(Language language)
{
    return pick(language,
                QStringLiteral("Gérer les groupes"),
                QStringLiteral("Manage groups"),
                QStringLiteral("Gestionar grupos"),
                QStringLiteral("Gruppen verwalten"));
}

QString enregistrer(Language language)
{
    return pick(language,
                QStringLiteral("Enregistrer"),
                QStringLiteral("Save"),
                QStringLiteral("Guardar"),
                QStringLiteral("Sichern"));
}

QString nouveauGroupe(Language language)
{
    return pick(language,
                QStringLiteral("Nouveau groupe"),
                QStringLiteral("New group"),
                QStringLiteral("Nuevo grupo"),
                QStringLiteral("Neue Gruppe"));
}

QString placeholder(Language language)
{
    return pick(language,
                QStringLiteral("Nom du groupe"),
                QStringLiteral("Group name"),
                QStringLiteral("Nombre del grupo"),
                QStringLiteral("Gruppenname"));
}

QString confirmation(Language language)
{
    return pick(language,
                QStringLiteral("Supprimer ce groupe et tous ses sites ?"),
                QStringLiteral("Delete this group and all its sites?"),
                QStringLiteral("¿Eliminar este grupo y todos sus sitios?"),
                QStringLiteral("Diese Gruppe und alle ihre Websites löschen?"));
}

// Delegated to the shared words, so this sheet's delete button reads the same as delete buttons
// elsewhere.
QString supprimer(Language language)
{
    return motsCommuns::supprimer(language);
}

QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}
} // namespace groupsManage
