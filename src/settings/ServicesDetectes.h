#pragma once

#include "platform/store/LiveQuery.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class Site;

/// One console service found among the sites: its domain and the tint of its badge.
struct BadgeService
{
    QString domaine;
    ThemeColor teinte;

    bool operator==(const BadgeService&) const = default;
};

/// The services of `prefixe` (a host label without its dot, "helpdesk") among `sites`, in domain order: the
/// owner's own domains ("morvesk" first label) in sky, the others in horizon.
QList<BadgeService> badgesServices(const QList<Site*>& sites, const QString& prefixe);

// The row of the services of one prefix found among the monitored sites, kept up to date with the store:
// a symbol, a label, one badge per domain, or "—" when there is none.
class ServicesDetectes : public QWidget
{
    Q_OBJECT

public:
    ServicesDetectes(store::ModelContext& context,
                     const QString& icone,
                     const ThemeColor& teinte,
                     QString prefixe,
                     QWidget* parent = nullptr);

    QLabel* label() const
    {
        return m_label;
    }
    /// The badges shown, in order.
    QList<BadgeService> badges() const
    {
        return m_badges;
    }

private:
    void afficher();

    store::LiveQuery<Site>* m_sites;
    QString m_prefixe;
    QLabel* m_label;
    QHBoxLayout* m_badgesLayout;
    QList<BadgeService> m_badges;
    QList<QWidget*> m_badgeWidgets;
};
