/*
 * Exposes a SidebarTree as a one-column tree model by flattening it into a vector of items, whose
 * positions serve as each index's internal id. flatten walks the sections in order, adding a
 * header item when there is one and then each node through addNode, which records parent and child
 * positions depth first. m_top lists the top-level items. The items hold raw pointers into m_tree,
 * so they are rebuilt on every setTree inside a model reset. Every lookup goes through item(),
 * which rejects indexes from other models or out of range.
 */
#include "app/sidebar/SidebarModel.h"

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractItemModel(parent)
{ }

bool SidebarModel::setTree(SidebarTree tree)
{
    // An equal tree returns early, so rebuilding the same content causes no reset and views keep
    // their expansion and selection.
    if (tree == m_tree) {
        return false;
    }
    // The reset brackets both the move and the flatten so views never see items pointing into the
    // old tree.
    beginResetModel();
    m_tree = std::move(tree);
    flatten();
    endResetModel();
    return true;
}

void SidebarModel::flatten()
{
    m_items.clear();
    m_top.clear();
    // The items point into m_tree, which stays unchanged (and undetached) until the next reset.
    for (const SidebarSection& section : std::as_const(m_tree.sections)) {
        if (section.header) {
            Item header;
            header.kind = Kind::header;
            // row is the position among top-level rows, counting headers. For example, a section
            // with a header and two nodes gives rows 0, 1 and 2.
            header.row = int(m_top.size());
            header.header = &*section.header;
            header.section = section.id;
            m_items.push_back(std::move(header));
            m_top.push_back(int(m_items.size()) - 1);
        }
        for (const SidebarNode& node : std::as_const(section.nodes)) {
            const int added = addNode(node, -1, section.id);
            m_items[added].row = int(m_top.size());
            m_top.push_back(added);
        }
    }
}

// Pushes the node before its children, so m_items ends up in depth-first pre-order, and returns
// the node's position. Each child's row is its position among its parent's children, set after the
// recursive call returns.
int SidebarModel::addNode(const SidebarNode& node, int parent, const QString& section)
{
    Item entry;
    entry.kind = Kind::row;
    entry.parent = parent;
    entry.node = &node;
    entry.section = section;
    m_items.push_back(std::move(entry));
    const int self = int(m_items.size()) - 1;
    for (const SidebarNode& child : std::as_const(node.children)) {
        const int added = addNode(child, self, section);
        m_items[added].row = int(m_items[self].children.size());
        // m_items[self] is indexed again after the recursive call rather than held by reference,
        // since push_back in the recursion may reallocate the vector.
        m_items[self].children.push_back(added);
    }
    return self;
}

const SidebarModel::Item* SidebarModel::item(const QModelIndex& index) const
{
    // The id is checked against the size so an index left over from before a reset is refused
    // rather than read past the end.
    if (!index.isValid() || index.model() != this || index.internalId() >= m_items.size()) {
        return nullptr;
    }
    return &m_items[index.internalId()];
}

SidebarModel::Kind SidebarModel::kind(const QModelIndex& index) const
{
    const Item* found = item(index);
    // Unknown indexes report as rows, not headers.
    return found ? found->kind : Kind::row;
}

const SidebarHeader* SidebarModel::header(const QModelIndex& index) const
{
    const Item* found = item(index);
    return found ? found->header : nullptr;
}

const SidebarNode* SidebarModel::node(const QModelIndex& index) const
{
    const Item* found = item(index);
    return found ? found->node : nullptr;
}

QModelIndex SidebarModel::indexOf(const SidebarItem& tag) const
{
    // m_items is in depth-first order.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Header items have no node and are skipped.
        if (m_items[i].node && m_items[i].node->row.tag == tag) {
            return createIndex(m_items[i].row, 0, quintptr(i));
        }
    }
    return {};
}

QModelIndexList SidebarModel::allIndexes() const
{
    QModelIndexList result;
    result.reserve(qsizetype(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        result.append(createIndex(m_items[i].row, 0, quintptr(i)));
    }
    return result;
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0) {
        return {};
    }
    // Top-level lookups use m_top and nested ones use the owner's children. A parent in any column
    // other than 0 has no children.
    const std::vector<int>* children = &m_top;
    if (parent.isValid()) {
        const Item* owner = item(parent);
        if (!owner || parent.column() != 0) {
            return {};
        }
        children = &owner->children;
    }
    if (row >= int(children->size())) {
        return {};
    }
    return createIndex(row, 0, quintptr((*children)[std::size_t(row)]));
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const
{
    const Item* found = item(child);
    if (!found || found->parent < 0) {
        return {};
    }
    // The parent index is rebuilt from the parent item's own stored row and its position in
    // m_items.
    return createIndex(m_items[std::size_t(found->parent)].row, 0, quintptr(found->parent));
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        return int(m_top.size());
    }
    const Item* found = item(parent);
    return found && parent.column() == 0 ? int(found->children.size()) : 0;
}

bool SidebarModel::hasChildren(const QModelIndex& parent) const
{
    // A closed group may be built without its rows: it still shows its chevron and opens.
    const Item* found = item(parent);
    // A childless row that is a group still reports children, so the view offers to expand it.
    // Other cases defer to the base class, which goes through rowCount.
    if (found && found->kind == Kind::row && parent.column() == 0 && found->children.empty()) {
        return found->node->isGroup();
    }
    return QAbstractItemModel::hasChildren(parent);
}

int SidebarModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const Item* found = item(index);
    if (!found) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (found->header) {
            return found->header->title;
        }
        // The accessible text adds the trailing text. For example, a title with a counter of "12"
        // reads as "title, 12".
        if (role == Qt::AccessibleTextRole && !found->node->row.trailing.text.isEmpty()) {
            return found->node->row.title + QStringLiteral(", ") + found->node->row.trailing.text;
        }
        return found->node->row.title;
    case TagRole:
        return found->node ? QVariant::fromValue(found->node->row.tag) : QVariant();
    case KindRole:
        return int(found->kind);
    case SectionRole:
        return found->section;
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    const Item* found = item(index);
    if (!found) {
        return Qt::NoItemFlags;
    }
    if (found->kind == Kind::header) {
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Matches hasChildren: only childless rows that are not groups are marked as never having
    // children.
    if (found->children.empty() && !found->node->isGroup()) {
        result |= Qt::ItemNeverHasChildren;
    }
    return result;
}
