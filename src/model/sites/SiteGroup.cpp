/*
 * Declares how a site group is stored: its name, order and colour. It lists the sites whose group
 * link points at it, either as the store returns them or sorted for display by order and then by
 * name.
 */
#include "model/sites/SiteGroup.h"

#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>

const store::Entity& SiteGroup::entity()
{
    static const store::Entity entity = store::Entity::of<SiteGroup>("SiteGroup",
                                                                     {
                                                                         store::field("name", &SiteGroup::name),
                                                                         store::field("order", &SiteGroup::order),
                                                                         store::field("colorHex", &SiteGroup::colorHex),
                                                                     });
    return entity;
}

SiteGroup::SiteGroup(const QString& name, qint64 order, const QString& colorHex)
    : name(name)
    , order(order)
    , colorHex(colorHex)
{ }

QList<Site*> SiteGroup::sites() const
{
    // The list is queried through the context on each call. A group that has not been inserted has
    // no context and gets an empty list.
    if (!modelContext()) {
        return {};
    }
    return modelContext()->fetch(store::Query<Site>().where(&Site::group, this));
}

QList<Site*> SiteGroup::sortedSites() const
{
    QList<Site*> sorted = sites();
    // Sites with equal order compare by name through text::lessThan. stable_sort keeps the store's
    // order for sites equal in both order and name.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Site* a, const Site* b) {
        if (a->order != b->order) {
            return a->order < b->order;
        }
        return text::lessThan(a->name, b->name);
    });
    return sorted;
}
