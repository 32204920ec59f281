/*
 * A tree view that draws the SidebarTree its builder returns and turns user gestures into request
 * signals. A rebuild hands the new tree to the model, drops own-key open states whose groups
 * vanished, reinstalls the header widgets, then reapplies expansion and selection from the stored
 * flags, own keys and selected tag, and restores the scroll offset. The m_applying flag marks
 * changes the view makes itself, so the expanded, collapsed and currentChanged signals they raise
 * are not echoed back as requests.
 */
#include "app/sidebar/SidebarView.h"

#include "app/sidebar/SidebarDelegate.h"
#include "app/sidebar/SidebarHeaderWidget.h"
#include "app/sidebar/SidebarModel.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace
{
// Pixels per nesting level, used as the tree's indentation.
constexpr int indentStep = 14;
// Side of the square the chevron is painted in, in pixels.
constexpr int chevronBox = 14;
} // namespace

SidebarView::SidebarView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new SidebarModel(this))
{
    setObjectName(QStringLiteral("sidebarList"));
    setModel(m_model);
    setItemDelegate(new SidebarDelegate(this));
    setHeaderHidden(true);
    setIndentation(indentStep);
    setRootIsDecorated(true);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setExpandsOnDoubleClick(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Rows draw their own rounded highlight; the style's full-width one (branch area included) stays clear.
    QPalette clear = palette();
    // All three colour groups are cleared, so the style's highlight stays hidden whether the
    // window is active, inactive or disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        clear.setColor(group, QPalette::Highlight, Qt::transparent);
    }
    setPalette(clear);
    styleScrollBar();

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { groupToggled(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { groupToggled(index, false); });
    connect(this, &QWidget::customContextMenuRequested, this, &SidebarView::showContextMenu);
    // This uses currentChanged rather than a click signal, so moving with the keyboard also
    // selects a page. Changes the view makes itself are filtered out in rowActivated.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        rowActivated(current);
    });
}

void SidebarView::setBuilder(Builder builder)
{
    m_builder = std::move(builder);
    rebuild();
}

void SidebarView::invalidate()
{
    // Any number of calls before the queued lambda runs collapse into one rebuild. For example,
    // three store changes in one event-loop turn give a single rebuild.
    if (m_pending) {
        return;
    }
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct rebuild() in between clears m_pending, so the queued call then does
            // nothing.
            if (m_pending) {
                rebuild();
            }
        },
        Qt::QueuedConnection);
}

void SidebarView::rebuild()
{
    m_pending = false;
    if (!m_builder) {
        return;
    }
    ++m_rebuilds;
    // The scroll offset is read before the model takes the new tree and written back at the end,
    // so the list keeps its position.
    const int scroll = verticalScrollBar()->value();
    // Selection or expansion signals raised while the model swaps trees are ignored by
    // groupToggled and rowActivated.
    m_applying = true;
    const bool changed = m_model->setTree(m_builder());
    m_applying = false;
    // When the model reports no change, the headers, expansion, selection and scroll are left as
    // they are.
    if (!changed) {
        return;
    }
    // Groups with their own state forget it when they leave the list.
    QSet<QString> keys;
    for (const QModelIndex& index : m_model->allIndexes()) {
        if (const SidebarNode* node = m_model->node(index); node && !node->ownKey.isEmpty()) {
            keys.insert(node->ownKey);
        }
    }
    for (auto it = m_own.begin(); it != m_own.end();) {
        it = keys.contains(it.key()) ? std::next(it) : m_own.erase(it);
    }
    // Headers come first, then expansion and selection. The scroll is restored last, once
    // expansion has settled which rows are shown.
    installHeaders();
    applyState();
    verticalScrollBar()->setValue(scroll);
}

void SidebarView::setSelection(const std::optional<SidebarItem>& selection)
{
    if (selection == m_selection) {
        return;
    }
    m_selection = selection;
    applySelection();
}

void SidebarView::setOuvert(SidebarFlag flag, bool ouvert)
{
    // The contains check makes the first call for a flag always take effect, even when it sets
    // false, which is the default value.
    if (m_flags.value(flag, false) == ouvert && m_flags.contains(flag)) {
        return;
    }
    m_flags.insert(flag, ouvert);
    applyExpansion();
}

SidebarHeaderWidget* SidebarView::headerWidget(const QString& section) const
{
    for (const QModelIndex& index : m_model->allIndexes()) {
        if (m_model->kind(index) == SidebarModel::Kind::header
            && index.data(SidebarModel::SectionRole).toString() == section) {
            return qobject_cast<SidebarHeaderWidget*>(indexWidget(index));
        }
    }
    return nullptr;
}

QModelIndex SidebarView::indexOf(const SidebarItem& tag) const
{
    return m_model->indexOf(tag);
}

void SidebarView::installHeaders()
{
    for (const QModelIndex& index : m_model->allIndexes()) {
        if (const SidebarHeader* header = m_model->header(index)) {
            // A fresh widget is made for each header on every changed tree. Its add button or add
            // menu choices come out as the view's sheetRequested.
            auto* widget = new SidebarHeaderWidget(*header);
            connect(widget, &SidebarHeaderWidget::sheetRequested, this, &SidebarView::sheetRequested);
            setIndexWidget(index, widget);
        }
    }
}

void SidebarView::applyState()
{
    applyExpansion();
    applySelection();
}

void SidebarView::applyExpansion()
{
    m_applying = true;
    for (const QModelIndex& index : m_model->allIndexes()) {
        const SidebarNode* node = m_model->node(index);
        if (!node || !node->isGroup()) {
            continue;
        }
        // A flag-bound group reads the shared flag, and an own-key group reads its own entry. Both
        // default to closed when nothing has been stored.
        const bool open = node->flag ? m_flags.value(*node->flag, false) : m_own.value(node->ownKey, false);
        if (isExpanded(index) != open) {
            setExpanded(index, open);
        }
    }
    m_applying = false;
}

void SidebarView::applySelection()
{
    m_applying = true;
    // A tag with no row, such as a footer page, yields an invalid index and clears the highlight.
    const QModelIndex index = m_selection ? m_model->indexOf(*m_selection) : QModelIndex();
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
        // The current index is also reset, with NoUpdate, so no stale current row remains and
        // nothing gets selected.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_applying = false;
}

void SidebarView::groupToggled(const QModelIndex& index, bool open)
{
    if (m_applying) {
        return;
    }
    const SidebarNode* node = m_model->node(index);
    if (!node) {
        return;
    }
    // The local flag is updated first, so every group sharing that flag follows at once. Then the
    // owner is asked, and it may answer through setOuvert, which finds nothing to change.
    if (node->flag) {
        m_flags.insert(*node->flag, open);
        applyExpansion(); // the other groups of the same flag follow
        Q_EMIT ouvertRequested(*node->flag, open);
    } else if (!node->ownKey.isEmpty()) {
        m_own.insert(node->ownKey, open);
    }
}

void SidebarView::rowActivated(const QModelIndex& current)
{
    if (m_applying || !current.isValid()) {
        return;
    }
    const SidebarNode* node = m_model->node(current);
    if (!node) {
        return;
    }
    // The selection is recorded before emitting, so an owner that answers with the same tag
    // through setSelection finds it unchanged and returns early.
    m_selection = node->row.tag;
    Q_EMIT selectionRequested(node->row.tag);
}

void SidebarView::showContextMenu(const QPoint& position)
{
    const SidebarNode* node = m_model->node(indexAt(position));
    if (!node || node->row.actions.isEmpty()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SidebarRowAction& rowAction : node->row.actions) {
        QAction* action = menu->addAction(
            symbols::icon(rowAction.symbol,
                          rowAction.destructive ? Theme::down().resolved(this) : Theme::text().resolved(this)),
            rowAction.title);
        // The action is captured by value, so the signal still carries it after the tree it came
        // from has been replaced.
        connect(action, &QAction::triggered, this, [this, rowAction] { Q_EMIT actionRequested(rowAction); });
    }
    menu->popup(viewport()->mapToGlobal(position));
}

void SidebarView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    // The handle colour is baked into a stylesheet, so the stylesheet must be rebuilt whenever the
    // palette changes.
    if (event->type() == QEvent::PaletteChange) {
        styleScrollBar();
    }
}

void SidebarView::styleScrollBar()
{
    // A slim handle in the palette's secondary colour instead of the style's full-width bar.
    const QColor handle = shapes::withOpacity(Theme::secondaryText().resolved(this), 0.45);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 1px 2px 0; }"
            "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 3px; min-height: 28px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(handle.alpha()));
}

void SidebarView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (!m_model->hasChildren(index)) {
        return;
    }
    // The box is right-aligned in the branch area with a 2 px overhang and centred vertically. For
    // example, a rect whose right edge is x=27 and whose centre is y=100 gives a 14 px box
    // starting at x=15, y=93.5.
    const QRectF box(rect.right() - chevronBox + 2, rect.center().y() - chevronBox / 2.0 + 0.5, chevronBox, chevronBox);
    symbols::paint(*painter,
                   box,
                   isExpanded(index) ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                   Theme::secondaryText().resolved(this));
}
