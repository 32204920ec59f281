#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

class SiteGroup;

namespace store
{
class ModelContext;
}

/// What the new-group button makes: one past the highest order, the palette colour of that order, the
/// new-group text.
struct NouveauGroupe
{
    qint64 order = 0;
    QString name;
    QString colorHex;

    bool operator==(const NouveauGroupe&) const = default;
};

/// One item of a group's colour menu.
struct CouleurGroupeItem
{
    QString hex;    // the palette entry, shown as its own text
    QString symbol; // "checkmark.circle.fill" on the group's colour, else "circle.fill"

    bool operator==(const CouleurGroupeItem&) const = default;
};

/// The palette entry of a group order: its non-negative remainder modulo the palette's size, so an order
/// below 0 (written elsewhere) still names a colour.
QString couleurDeGroupe(qint64 order);

/// The group the new-group button adds after groups of `orders` (none: order 0).
NouveauGroupe nouveauGroupe(const QList<qint64>& orders, Language language);

/// The colour menu of a group coloured `colorHex`: the palette in order, the exact match checked.
QList<CouleurGroupeItem> menuCouleurs(const QString& colorHex);

/// Deletes `group` with its sites (their history goes, their vault entries are unlinked) and saves. When the
/// deletion reaches the store (this save, or the next one that succeeds after a refusal), the application
/// password of each host that no remaining site uses goes too. Returns whether the save went through.
bool deleteGroup(SiteGroup& group, store::ModelContext& context);

/// The texts of the group sheet.
namespace groupsManage
{
QString titre(Language language);
QString enregistrer(Language language);
QString nouveauGroupe(Language language);
QString placeholder(Language language);
QString confirmation(Language language);
QString supprimer(Language language);
QString annuler(Language language);
} // namespace groupsManage
