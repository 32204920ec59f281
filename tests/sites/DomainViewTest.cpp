#include "sites/domains/DomainView.h"

#include "SitesFixture.h"
#include "fakes/net/PublicVersionsFake.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "monitor/AppMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/theme/Theme.h"
#include "sites/list/SiteRowList.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A monitor whose checks of one site each wait until the test releases them.
class DomainHeldMonitor final : public AppMonitor
{
    Q_OBJECT

public:
    void startAuto(store::ModelContext&) override { }
    QString symboleBarre() const override
    {
        return {};
    }
    bool isRunning() const override
    {
        return running;
    }
    QCoro::Task<> checkAll(store::ModelContext&) override
    {
        co_return;
    }
    QCoro::Task<> check(Site* site, store::ModelContext&) override
    {
        // Each started site is recorded and the in-flight count is raised before the coroutine
        // suspends. The test reads both while the check is held, and the count drops only after
        // released is emitted.
        started.append(site);
        ++inFlight;
        co_await qCoro(this, &DomainHeldMonitor::released);
        --inFlight;
    }

    QList<Site*> started;
    int inFlight = 0;
    bool running = false;

Q_SIGNALS:
    void released();
};

struct DomainFixture
{
    DomainFixture()
    {
        // The language choice is set to French in the constructor, so it is in place before any
        // view built by this fixture reads it.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    Site& site(const QString& url, bool monitored, qint64 raw, qint64 ms, qint64 certDays)
    {
        // The URL is passed as both arguments, so each site is told apart by its URL alone.
        Site& site = fixture.site(url, url);
        site.isMonitored = monitored;
        site.lastStatusRaw = raw;
        site.lastResponseMs = ms;
        site.lastCertDays = certDays;
        return site;
    }
    std::unique_ptr<DomainView> view(const QString& domain)
    {
        // The last member of the environment is an empty callback, so views from this helper push
        // nowhere when a row is opened.
        return std::make_unique<DomainView>(domain, DomainView::Environment{fixture.context(), monitor, dernieres, {}});
    }

    SitesFixture fixture;
    DomainHeldMonitor monitor;
    DernieresVersions dernieres{{nullptr, {}}};
};
} // namespace

TEST(DomainView, MembersFiguresAndTheirColours)
{
    DomainFixture f;
    Site& a = f.site(u"https://www.example.com"_s, true, 1, 200, 10);
    Site& b = f.site(u"https://example.com"_s, true, 3, 0, -1);
    Site& c = f.site(u"https://api.example.com"_s, true, 1, 401, 45);
    Site& d = f.site(u"https://blog.example.com"_s, false, 1, 999, 5);
    f.site(u"https://other.org"_s, true, 1, 10, 3);

    const DomainContent content = domainContent(f.fixture.context().fetch<Site>(), u"example.com"_s, Language::fr);
    EXPECT_EQ(content.members, (QList<Site*>{&a, &b, &c, &d}));
    EXPECT_EQ(content.monitored, (QList<Site*>{&a, &b, &c}));
    // Sites a, b and c are monitored; d is not, and other.org is outside the domain. Two of three
    // have raw status 1, giving "2 / 3" in amber. The average is (200 + 401) / 2 = 300, so b's 0
    // ms and d are left out. Only a's 10 days is under 30; b's -1 and d are not counted.
    EXPECT_EQ(content.figures,
              (QList<DomainFigure>{{u"Sites en ligne"_s, u"2 / 3"_s, Theme::amber()},
                                   {u"Temps moyen"_s, u"300 ms"_s, Theme::sky()},
                                   {u"Certificats < 30 j"_s, u"1"_s, Theme::amber()}}));

    const DomainContent empty = domainContent(f.fixture.context().fetch<Site>(), u"nowhere.test"_s, Language::en);
    EXPECT_TRUE(empty.members.isEmpty());
    // With no sites, the online figure is still amber, the average is a dash, and a zero
    // certificate count turns horizon.
    EXPECT_EQ(empty.figures,
              (QList<DomainFigure>{{u"Sites online"_s, u"0 / 0"_s, Theme::amber()},
                                   {u"Avg. response"_s, u"—"_s, Theme::sky()},
                                   {u"Certificates < 30 d"_s, u"0"_s, Theme::horizon()}}));
}

TEST(DomainView, MembersPutTheApexAndWwwFirstThenSortByLowerCasedHost)
{
    DomainFixture f;
    Site& zeta = f.site(u"https://Zeta.example.com"_s, true, 1, 0, -1);
    Site& alpha = f.site(u"https://alpha.example.com"_s, true, 1, 0, -1);
    Site& www = f.site(u"https://WWW.Example.com"_s, true, 1, 0, -1);
    Site& apex = f.site(u"https://example.com/shop"_s, true, 1, 0, -1);
    // The www host comes first and the apex second, even with a path. The rest are ordered by
    // lower-cased host, so alpha precedes Zeta.
    EXPECT_EQ(domainMembers(f.fixture.context().fetch<Site>(), u"example.com"_s),
              (QList<Site*>{&www, &apex, &alpha, &zeta}));
}

TEST(DomainView, CheckDomainChecksTheMonitoredSitesOneAtATime)
{
    DomainFixture f;
    Site& a = f.site(u"https://www.example.com"_s, true, 1, 200, 10);
    Site& b = f.site(u"https://example.com"_s, true, 3, 0, -1);
    Site& c = f.site(u"https://api.example.com"_s, true, 1, 401, 45);
    f.site(u"https://blog.example.com"_s, false, 1, 999, 5);
    auto view = f.view(u"example.com"_s);
    view->show();
    auto* button = view->findChild<BoutonBarre*>(u"checkDomainButton"_s);
    auto* progress = view->findChild<QProgressBar*>(u"checkProgress"_s);
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(progress->isHidden());

    QTest::mouseClick(button, Qt::LeftButton);
    // The monitor holds each check, so only one can be in flight. The next site starts only after
    // released is emitted and queued events have run; unmonitored d is never started.
    for (Site* expected : {&a, &b, &c}) {
        EXPECT_EQ(f.monitor.started.last(), expected);
        EXPECT_EQ(f.monitor.inFlight, 1) << "the next check waits for this one";
        EXPECT_TRUE(view->checking());
        EXPECT_TRUE(button->isHidden());
        EXPECT_FALSE(progress->isHidden());
        Q_EMIT f.monitor.released();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.monitor.started, (QList<Site*>{&a, &b, &c}));
    EXPECT_FALSE(view->checking());
    EXPECT_FALSE(button->isHidden());

    // A run of all sites shows the progress too.
    f.monitor.running = true;
    // A check of all sites run by the monitor also hides the domain button, even though the view
    // started no check itself.
    Q_EMIT f.monitor.isRunningChanged();
    EXPECT_TRUE(button->isHidden());
}

TEST(DomainView, EmptyDomainChecksNothingAndClearsAtOnce)
{
    DomainFixture f;
    auto view = f.view(u"nowhere.test"_s);
    // With no monitored sites, the check returns without starting anything, so checking is false
    // straight away.
    view->checkDomain();
    EXPECT_FALSE(view->checking());
    EXPECT_TRUE(f.monitor.started.isEmpty());
    EXPECT_EQ(view->findChild<QLabel*>(u"figureValue0"_s)->text(), u"0 / 0"_s);
    EXPECT_EQ(view->list().rows().rowCount(), 0);
}

TEST(DomainView, RowsOpenTheSitePageAndTheMenuChecksOne)
{
    DomainFixture f;
    RecordingWebHandler web;
    Site& a = f.site(u"https://www.example.com"_s, true, 1, 200, 10);
    QList<Site*> pushed;
    DomainView view(u"example.com"_s, {f.fixture.context(), f.monitor, f.dernieres, [&pushed](Site& site) {
                                           pushed.append(&site);
                                       }});
    view.resize(700, 400);
    view.show();
    SiteRowList& list = view.list();
    ASSERT_EQ(list.rows().rowCount(), 1);
    // The click lands 30 pixels inside the right edge of the only row, which calls the push
    // callback with that row's site.
    list.clickAt(QPoint(list.viewport()->width() - 30, list.visualRect(list.rows().index(0)).center().y()));
    EXPECT_EQ(pushed, QList<Site*>{&a});

    QObject owner;
    // The menu holds two actions: the first opens the site's URL through the web handler, and the
    // second starts a check of that one site.
    const QList<QAction*> actions = view.menuActions(a, &owner);
    ASSERT_EQ(actions.size(), 2);
    actions[0]->trigger();
    actions[1]->trigger();
    EXPECT_EQ(web.openedTexts(), QStringList{u"https://www.example.com"_s});
    EXPECT_EQ(f.monitor.started, QList<Site*>{&a});
    Q_EMIT f.monitor.released();
    QCoreApplication::processEvents(); // the check ends
    EXPECT_EQ(f.monitor.inFlight, 0);
}

TEST(DomainView, ANewerReleaseRedrawsTheRowsOfAnOpenPage)
{
    DomainFixture f;
    PublicVersionsFake services;
    services.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.5"_s));
    Site& blog = f.site(u"https://blog.example.com"_s, true, 1, 200, -1);
    blog.setVersions({{u"WordPress"_s, u"6.4.2"_s}});
    // The versions are saved before the view is built, so the row reads them when it is first
    // drawn.
    ASSERT_TRUE(f.fixture.context().save().ok());
    auto view = f.view(u"example.com"_s);
    view->show();
    const auto badges = [&view] {
        const QList<SiteRowListEntry>& entries = view->list().rows().entries();
        return entries.size() == 1 && entries[0].row ? entries[0].row->badges : QList<SiteRowBadge>{};
    };
    EXPECT_EQ(badges(), (QList<SiteRowBadge>{{u"WP 6.4.2"_s, Theme::horizon()}})) << "no release known yet";

    // Fetched by another screen while this page stays open.
    QCoro::waitFor(f.dernieres.recuperer());
    ASSERT_EQ(f.dernieres.wordpress(), u"6.5"_s);
    EXPECT_EQ(badges(), (QList<SiteRowBadge>{{u"WP 6.4.2 \u2192 6.5"_s, Theme::amber()}}));
}

#include "DomainViewTest.moc"
