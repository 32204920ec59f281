#pragma once

#include "app/sidebar/SidebarTree.h"

#include <QAbstractItemModel>

#include <vector>

// The sidebar's tree as an item model of one column: each section's header (when it has one) is a row of its own,
// followed by the section's rows; groups hold their children. Headers are not selectable.
class SidebarModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        TagRole = Qt::UserRole + 1, // SidebarItem of a row
        KindRole,                   // Kind
        SectionRole,                // the id of the section the row belongs to
    };
    enum class Kind {
        header,
        row,
    };

    explicit SidebarModel(QObject* parent = nullptr);

    /// Replaces the whole tree (a reset); the same tree again changes nothing. False when nothing changed.
    bool setTree(SidebarTree tree);
    const SidebarTree& tree() const
    {
        return m_tree;
    }

    Kind kind(const QModelIndex& index) const;
    /// The header of a header row, the node of a row; null otherwise.
    const SidebarHeader* header(const QModelIndex& index) const;
    const SidebarNode* node(const QModelIndex& index) const;
    /// The first row tagged `tag`, depth first; invalid when none is.
    QModelIndex indexOf(const SidebarItem& tag) const;
    /// Every index of the model, depth first.
    QModelIndexList allIndexes() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Item
    {
        Kind kind = Kind::row;
        int parent = -1; // -1: top level
        int row = 0;     // among its parent's children
        const SidebarHeader* header = nullptr;
        const SidebarNode* node = nullptr;
        QString section;
        std::vector<int> children;
    };

    void flatten();
    int addNode(const SidebarNode& node, int parent, const QString& section);
    const Item* item(const QModelIndex& index) const;

    SidebarTree m_tree;
    std::vector<Item> m_items;
    std::vector<int> m_top;
};
