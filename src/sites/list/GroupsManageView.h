#pragma once

#include <QDialog>

class QVBoxLayout;
class SiteGroup;

namespace store
{
class ModelContext;
}

// The sheet that renames, recolours, adds and deletes site groups. Edits go straight into the group records
// and are written by Save (which closes the sheet whatever the outcome); a deletion, once confirmed, takes
// the group's sites with it and is saved at once.
class GroupsManageView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 380;

    explicit GroupsManageView(store::ModelContext& context, QWidget* parent = nullptr);

    /// The groups shown, in order.
    QList<SiteGroup*> groups() const;

    /// Adds a group after the others (the new-group button); saved by the next save.
    SiteGroup* ajouterGroupe();
    /// Saves and closes (the save button).
    void save();
    /// Asks to confirm, then deletes `group` with its sites and saves.
    void confirmerSuppression(SiteGroup* group);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    store::ModelContext& m_context;
    QVBoxLayout* m_rows;
};
