/*
 * Builds the sidebar's footer: the appearance switch first, then one PiedButton per piedRows()
 * entry, stacked with no spacing. A row's click becomes selectionRequested with that row's
 * SidebarItem, so the footer itself keeps no selection. The background and the one-pixel divider
 * are painted by the footer itself, not by a child widget.
 */
#include "app/sidebar/footer/SidebarFooter.h"

#include "app/sidebar/footer/BoutonApparence.h"
#include "app/sidebar/footer/PiedButton.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace
{
constexpr int dividerHeight = 1;
} // namespace

// Titles are chosen by language through pick. The order here is the order of the layout and of
// rows().
QList<PiedRow> piedRows(Language language)
{
    return {
        {pick(language,
              QStringLiteral("Réglages"),
              QStringLiteral("Settings"),
              QStringLiteral("Ajustes"),
              QStringLiteral("Einstellungen")),
         QStringLiteral("gearshape.fill"),
         Theme::sky(),
         SidebarItem::section(AppSection::settings)},
        {pick(language,
              QStringLiteral("Aide"),
              QStringLiteral("Help"),
              QStringLiteral("Ayuda"),
              QStringLiteral("Hilfe")),
         QStringLiteral("questionmark.circle.fill"),
         Theme::horizon(),
         SidebarItem::aide()},
    };
}

SidebarFooter::SidebarFooter(AppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_apparence(new BoutonApparence(settings))
{
    setObjectName(QStringLiteral("sidebarFooter"));
    auto* layout = new QVBoxLayout(this);
    // The divider is painted in the top margin.
    layout->setContentsMargins(0, dividerHeight, 0, bottomPadding);
    layout->setSpacing(0);
    layout->addWidget(m_apparence);
    const QList<PiedRow> rows = piedRows(settings.language());
    for (const PiedRow& row : rows) {
        auto* button = new PiedButton(row.title, row.symbol, row.tint);
        // Object names let styles and lookups tell the two rows apart. Any target other than help
        // is named as the settings row.
        button->setObjectName(row.target == SidebarItem::aide() ? QStringLiteral("aideButton")
                                                                : QStringLiteral("reglagesButton"));
        // The target is copied into the lambda, so each connection emits its own row's item after
        // the loop has moved on.
        const SidebarItem target = row.target;
        connect(button, &QAbstractButton::clicked, this, [this, target] { Q_EMIT selectionRequested(target); });
        layout->addWidget(button);
        m_rows.append(button);
    }
}

void SidebarFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background comes first, then the divider over its top pixel row. That row lies in the
    // layout's top margin, so no child covers it.
    painter.fillRect(rect(), Theme::sidebarFooter().resolved(this));
    painter.fillRect(QRect(0, 0, width(), dividerHeight), Theme::panelStroke().resolved(this));
}
