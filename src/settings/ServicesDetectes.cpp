/*
 * Turns the console services detected among the stored sites into a row of tinted badges.
 * badgesServices() maps each service found for a prefix to its domain and to a tint chosen from
 * its key. The widget holds a live query over the sites and rebuilds its badges each time that
 * query reports a change, showing a dash when nothing is found.
 */
#include "settings/ServicesDetectes.h"

#include "console/records/ServiceDomaine.h"
#include "model/sites/Site.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

QList<BadgeService> badgesServices(const QList<Site*>& sites, const QString& prefixe)
{
    QList<BadgeService> badges;
    for (const ServiceDomaine& service : ServiceDomaine::presents(sites, prefixe)) {
        // A service whose key() equals this single literal gets the sky tint; every other key gets
        // horizon.
        badges.append({service.domaine, service.cle() == QLatin1String("morvesk") ? Theme::sky() : Theme::horizon()});
    }
    return badges;
}

ServicesDetectes::ServicesDetectes(store::ModelContext& context,
                                   const QString& icone,
                                   const ThemeColor& teinte,
                                   QString prefixe,
                                   QWidget* parent)
    : QWidget(parent)
    , m_sites(new store::LiveQuery<Site>(context, {}, this))
    , m_prefixe(std::move(prefixe))
    , m_label(themed::plainLabel(QString(), Theme::secondaryText(), 1.0, QFont::Normal))
    , m_badgesLayout(new QHBoxLayout)
{
    setObjectName(QStringLiteral("servicesDetectes"));
    auto* symbole = new QLabel;
    // The symbol box is sized from the caption pixel size, the same text style the label gets just
    // below, so both line up in the row.
    themed::setSymbol(*symbole, icone, teinte, symbols::boxFor(textstyle::pixelSize(TextStyle::caption)));
    m_label->setObjectName(QStringLiteral("servicesLabel"));
    m_label->setFont(textstyle::font(TextStyle::caption));
    m_badgesLayout->setContentsMargins(0, 0, 0, 0);
    m_badgesLayout->setSpacing(8);

    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(8);
    ligne->addWidget(symbole, 0, Qt::AlignVCenter);
    ligne->addWidget(m_label, 0, Qt::AlignVCenter);
    // m_badgesLayout starts without a parent; adding it here makes ligne its owner and places it
    // after the label and before the stretch.
    ligne->addLayout(m_badgesLayout);
    ligne->addStretch(1);

    // The signal is connected first so that later store changes refresh the row; the direct call
    // fills the row for the current results.
    connect(m_sites, &store::LiveQueryBase::changed, this, &ServicesDetectes::afficher);
    afficher();
}

void ServicesDetectes::afficher()
{
    m_badges = badgesServices(m_sites->results(), m_prefixe);
    // Deleting the previous widgets, the dash included, also removes them from m_badgesLayout, so
    // old and new badges never pile up.
    qDeleteAll(m_badgeWidgets);
    m_badgeWidgets.clear();
    for (const BadgeService& badge : std::as_const(m_badges)) {
        auto* tag = new TagBadge(badge.domaine, badge.teinte);
        tag->setObjectName(QStringLiteral("serviceBadge"));
        m_badgeWidgets.append(tag);
        m_badgesLayout->addWidget(tag, 0, Qt::AlignVCenter);
    }
    // The placeholder is tracked in m_badgeWidgets like a badge, so the next refresh deletes it
    // too, while m_badges stays empty.
    if (m_badges.isEmpty()) {
        QLabel* aucun = themed::plainLabel(QStringLiteral("—"), Theme::secondaryText(), 1.0, QFont::Normal);
        aucun->setObjectName(QStringLiteral("aucunService"));
        aucun->setFont(textstyle::font(TextStyle::caption));
        m_badgeWidgets.append(aucun);
        m_badgesLayout->addWidget(aucun, 0, Qt::AlignVCenter);
    }
}
