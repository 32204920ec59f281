#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

class Site;

/// One figure of the domain page: its title, its value and the value's colour.
struct DomainFigure
{
    QString title;
    QString value;
    ThemeColor tint = Theme::text();

    bool operator==(const DomainFigure&) const = default;
};

/// What the page of one apex domain shows.
struct DomainContent
{
    QList<Site*> members;        // the domain's sites: its apex and "www." host first, then by lower-cased host
    QList<DomainFigure> figures; // sites online, mean response time, certificates soon
    QList<Site*> monitored;      // the members checked by the page's button, in member order
};

/// The members of `domain` (compared exactly) among `sites`, in page order (stable).
QList<Site*> domainMembers(const QList<Site*>& sites, const QString& domain);

DomainContent domainContent(const QList<Site*>& sites, const QString& domain, Language language);

/// The texts of the domain page.
namespace domainPage
{
QString sectionSites(Language language);
QString verifierMaintenant(Language language);
} // namespace domainPage
