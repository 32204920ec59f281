#include "sites/list/GroupsManage.h"

#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "wordpress/WordPress.h"

#include <algorithm>
#include <set>

QString couleurDeGroupe(qint64 order)
{
    const auto& palette = Theme::groupPalette();
    const auto size = qint64(palette.size());
    return palette[std::size_t(((order % size) + size) % size)];
}

NouveauGroupe nouveauGroupe(const QList<qint64>& orders, Language language)
{
    const qint64 order = orders.isEmpty() ? 0 : *std::max_element(orders.cbegin(), orders.cend()) + 1;
    return {order, groupsManage::nouveauGroupe(language), couleurDeGroupe(order)};
}

QList<CouleurGroupeItem> menuCouleurs(const QString& colorHex)
{
    QList<CouleurGroupeItem> items;
    for (const QString& hex : Theme::groupPalette()) {
        items.append({hex, hex == colorHex ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.fill")});
    }
    return items;
}

bool deleteGroup(SiteGroup& group, store::ModelContext& context)
{
    std::set<QString> hosts;
    for (const Site* site : group.sites()) {
        hosts.insert(site->host());
    }
    context.remove(group);
    if (!VRN_ENREGISTRER(context)) {
        return false; // the sites may still come back: their passwords stay with them
    }
    for (const Site* site : context.fetch<Site>()) {
        hosts.erase(site->host());
    }
    for (const QString& host : hosts) {
        (void)Keychain::delete_(WordPress::passwordAccount(host));
    }
    return true;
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

QString supprimer(Language language)
{
    return motsCommuns::supprimer(language);
}

QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}
} // namespace groupsManage
