#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class SiteGroup;

// One group in the group sheet: its colour menu, its name field and its site count, editing the group record
// directly (the sheet's save writes it), and a delete button that only asks the sheet.
class GroupRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int inset = 2;
    static constexpr int circleSize = 16;

    GroupRow(SiteGroup& group, std::function<void()> onDelete, QWidget* parent = nullptr);

    SiteGroup& group() const
    {
        return m_group;
    }
    /// Shows the group as it is now: its site count, and its name and colour when they were changed
    /// elsewhere (a name being typed is the group's own, so it stays as it is).
    void actualiser();

private:
    void showColour();

    SiteGroup& m_group;
    std::function<void()> m_onDelete;
    QToolButton* m_colour;
    QLineEdit* m_name;
    QLabel* m_count;
    QToolButton* m_delete;
};
