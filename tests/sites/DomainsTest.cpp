/*
 * Tests the two domain helpers on plain lists of sites: Domains::list, which reduces site
 * addresses to their apex domains, and Domains::worstStatus, which gives one status for a domain.
 * A small holder owns the Site objects and exposes them as the list of pointers the helpers take.
 * The cases are tables run in a loop and traced by name.
 */
#include "sites/domains/Domains.h"

#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
struct DomainSiteRow
{
    const char* url;
    qint64 status = 0;
    bool monitored = true;
};

struct Sites
{
    // Each row becomes a Site owned by the vector; list holds raw pointers to them, valid as long
    // as this holder lives. Only the URL, raw status and monitored flag vary.
    explicit Sites(std::initializer_list<DomainSiteRow> rows)
    {
        for (const DomainSiteRow& row : rows) {
            owned.push_back(std::make_unique<Site>(QStringLiteral("s"),
                                                   QString::fromUtf8(row.url),
                                                   QString(),
                                                   QString(),
                                                   QString(),
                                                   0,
                                                   200,
                                                   nullptr));
            owned.back()->lastStatusRaw = row.status;
            owned.back()->isMonitored = row.monitored;
            list.append(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<Site>> owned;
    QList<Site*> list;
};
} // namespace

TEST(Domains, ListHoldsEachApexDomainOnceInOrder)
{
    const struct
    {
        const char* name;
        Sites sites;
        QStringList expected;
    } cases[] = {
        {"empty", Sites{}, {}},
        {"distinct and sorted, unmonitored included",
         Sites{{"https://shop.Zeta.fr"}, {"https://alpha.com/blog"}, {"https://www.zeta.fr", 0, false}, {"localhost"}},
         {QStringLiteral("alpha.com"), QStringLiteral("localhost"), QStringLiteral("zeta.fr")}},
        {"no scheme: the text is the host", Sites{{"Blog.Example.ORG"}}, {QStringLiteral("example.org")}},
        {"apart under one public suffix, an address whole",
         Sites{{"https://shop.example.co.uk"}, {"https://blog.other.co.uk"}, {"http://127.0.0.1:8099/"}},
         {QStringLiteral("127.0.0.1"), QStringLiteral("example.co.uk"), QStringLiteral("other.co.uk")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Domains::list(c.sites.list), c.expected);
    }
}

TEST(Domains, WorstStatusCountsOnlyMonitoredSitesOfTheDomain)
{
    const struct
    {
        const char* name;
        Sites sites;
        SiteStatus expected;
    } cases[] = {
        {"no site", Sites{}, SiteStatus::unknown},
        {"down wins",
         Sites{{"https://a.example.org", 1}, {"https://b.example.org", 3}, {"https://example.org", 2}},
         SiteStatus::down},
        {"warn over ok", Sites{{"https://a.example.org", 1}, {"https://b.example.org", 2}}, SiteStatus::warn},
        {"ok", Sites{{"https://a.example.org", 0}, {"https://b.example.org", 1}}, SiteStatus::ok},
        {"never checked", Sites{{"https://a.example.org", 0}}, SiteStatus::unknown},
        {"unmonitored down ignored",
         Sites{{"https://a.example.org", 1}, {"https://b.example.org", 3, false}},
         SiteStatus::ok},
        {"other domain ignored", Sites{{"https://example.com", 3}, {"https://example.org.uk", 3}}, SiteStatus::unknown},
        {"raw outside the table", Sites{{"https://a.example.org", 7}}, SiteStatus::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Domains::worstStatus(QStringLiteral("example.org"), c.sites.list), c.expected);
    }
}
