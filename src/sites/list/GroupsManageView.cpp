/*
 * Runs the dialog that lists site groups by order, one `GroupRow` each, inside a scroll area under
 * a toolbar with new-group and save buttons. Edits made in the rows go straight into the records;
 * Save writes them with `VRN_ENREGISTRER` and closes the dialog whether or not the write went
 * through. `refresh` rebuilds the row list at construction, after an insert or a deletion, and
 * whenever the context announces changed `SiteGroup` or `Site` records. It reuses the row of each
 * surviving group, so work in progress survives outside saves. A row's delete callback leads to
 * `confirmerSuppression`, which asks, deletes, saves and refreshes.
 */
#include "sites/list/GroupsManageView.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "sites/list/GroupRow.h"
#include "sites/list/GroupsManage.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

GroupsManageView::GroupsManageView(store::ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("groupsManageView"));
    const Language language = AppSettings::shared().language();
    setWindowTitle(groupsManage::titre(language));
    setMinimumSize(minimumWidth, minimumHeight);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    auto* nouveau = new QPushButton(groupsManage::nouveauGroupe(language), this);
    nouveau->setObjectName(QStringLiteral("newGroupButton"));
    themed::follow(*nouveau, [nouveau] {
        nouveau->setIcon(symbols::icon(QStringLiteral("plus"), Theme::text().resolved(nouveau), 16));
    });
    // The new group is shown by `ajouterGroupe` itself, so the returned pointer is not needed
    // here.
    connect(nouveau, &QPushButton::clicked, this, [this] { (void)ajouterGroupe(); });
    auto* save = new QPushButton(groupsManage::enregistrer(language), this);
    save->setObjectName(QStringLiteral("saveButton"));
    // As the default button, Save is triggered by Enter.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &GroupsManageView::save);
    toolbar->addWidget(nouveau);
    toolbar->addStretch(1);
    toolbar->addWidget(save);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("groupsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    scroll->viewport()->setAutoFillBackground(false);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->addLayout(m_rows);
    columnLayout->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on: the page paints the backdrop

    layout->addLayout(toolbar);
    layout->addWidget(scroll, 1);

    // The announcement lists type names; only group and site changes can alter rows or counts.
    connect(&m_context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("SiteGroup")) || types.contains(QStringLiteral("Site"))) {
            refresh();
        }
    });
    refresh();
}

QList<SiteGroup*> GroupsManageView::groups() const
{
    QList<SiteGroup*> groups = m_context.fetch<SiteGroup>();
    // `stable_sort` keeps the fetch order among groups that share an order value.
    std::stable_sort(groups.begin(), groups.end(), [](const SiteGroup* a, const SiteGroup* b) {
        return a->order < b->order;
    });
    return groups;
}

SiteGroup* GroupsManageView::ajouterGroupe()
{
    QList<qint64> orders;
    // The orders are gathered before the insert, so the new group comes one past every existing
    // group.
    for (const SiteGroup* group : m_context.fetch<SiteGroup>()) {
        orders.append(group->order);
    }
    const NouveauGroupe nouveau = nouveauGroupe(orders, AppSettings::shared().language());
    SiteGroup* group = m_context.insert(std::make_unique<SiteGroup>(nouveau.name, nouveau.order, nouveau.colorHex));
    refresh(); // an insert is not announced until it is saved
    return group;
}

// `accept` runs whatever the outcome of the save, so the sheet always closes on Save.
void GroupsManageView::save()
{
    (void)VRN_ENREGISTRER(m_context); // a refusal shows in the save-failure banner
    accept();
}

void GroupsManageView::confirmerSuppression(SiteGroup* group)
{
    // A row's callback can outlive its group's deletion (for example, a repeated click before
    // `refresh` removes the row), so a null or already-deleted group is ignored.
    if (!group || group->isDeleted()) {
        return;
    }
    const Language language = AppSettings::shared().language();
    const std::optional<int> choice = Presenter::choose(this,
                                                        QMessageBox::Warning,
                                                        groupsManage::confirmation(language),
                                                        QString(),
                                                        {groupsManage::supprimer(language)},
                                                        groupsManage::annuler(language));
    // Only 0, the index of the single delete button in the list, deletes; any other outcome,
    // including no choice, leaves the group.
    if (choice == 0) {
        (void)deleteGroup(*group, m_context);
        // The rows are refreshed directly, rather than waiting for the context's `changed` signal.
        refresh();
    }
}

// Paints the backdrop over the whole dialog, because the scroll area, its viewport and the column
// do not fill their own backgrounds.
void GroupsManageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void GroupsManageView::refresh()
{
    // A row whose group is still there is kept, so a save made elsewhere (a monitor round) never takes away
    // the name field being typed in or the colour menu being open; only its count is brought up to date.
    QHash<const SiteGroup*, GroupRow*> kept;
    // `takeAt(0)` empties the layout item by item; deleting a layout item does not delete its
    // widget, so rows survive to be reused or disposed of below.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (auto* row = qobject_cast<GroupRow*>(item->widget())) {
            kept.insert(&row->group(), row);
        }
        delete item;
    }
    for (SiteGroup* group : groups()) {
        // `take` removes each reused row from the hash, so what remains afterwards are rows whose
        // groups are gone.
        GroupRow* row = kept.take(group);
        if (row) {
            row->actualiser();
        } else {
            // The callback captures the group pointer, so `confirmerSuppression` checks that the
            // group still exists before using it.
            row = new GroupRow(*group, [this, group] { confirmerSuppression(group); });
        }
        m_rows->addWidget(row);
    }
    for (GroupRow* row : std::as_const(kept)) { // its group is gone
        row->hide();
        // Unparenting takes the row off the sheet at once, instead of waiting for the deferred
        // delete.
        row->setParent(nullptr);
        row->deleteLater(); // its delete button may be the one being clicked
    }
}
