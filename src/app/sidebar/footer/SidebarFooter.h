#pragma once

#include "model/Language.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QWidget>

class AppSettings;
class BoutonApparence;
class PiedButton;

/// A row of the sidebar's footer: what it shows and the page it selects.
struct PiedRow
{
    QString title;
    QString symbol;
    ThemeColor tint;
    SidebarItem target;
};

/// The footer's page rows in order: settings, then help.
QList<PiedRow> piedRows(Language language);

// The footer under the sidebar's list, on its own background: a divider, the day/night switch, and the settings and
// help rows. The rows are not list rows: they select their page without a highlight of their own (selectionRequested),
// and the list then shows no row highlighted.
class SidebarFooter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomPadding = 6;

    explicit SidebarFooter(AppSettings& settings, QWidget* parent = nullptr);

    BoutonApparence* boutonApparence() const
    {
        return m_apparence;
    }
    /// The page rows, in the order of piedRows().
    const QList<PiedButton*>& rows() const
    {
        return m_rows;
    }

Q_SIGNALS:
    void selectionRequested(const SidebarItem& target);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoutonApparence* m_apparence;
    QList<PiedButton*> m_rows;
};
