#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QList>
#include <QString>

class Site;

/// A named, ordered, coloured group of sites.
class SiteGroup : public store::ModelOf<SiteGroup>
{
public:
    static const store::Entity& entity();

    SiteGroup() = default;
    SiteGroup(const QString& name, qint64 order, const QString& colorHex);

    QString name;
    qint64 order = 0;                            // position among the groups, ascending
    QString colorHex = QStringLiteral("4da3ff"); // RRGGBB without "#", read by colorFromHex

    /// The sites whose group is this one (deleted with it), in insertion order; empty before insert.
    QList<Site*> sites() const;
    /// The sites in display order: `order` ascending, then `name` by code point after canonical
    /// normalisation (capitals before small letters), then insertion order.
    QList<Site*> sortedSites() const;
};
