/*
 * Builds a small store of groups, sites and credentials, then draws each sites screen in the light
 * and then the dark appearance: the list, the groups sheet, the domain page, and the credentials
 * page before and after the vault is unlocked. ScreensFixture wires the fakes and the vault
 * session that the views take. Its check method paints each screen and compares the backdrop and
 * text colours with the theme.
 */
#include "SitesFixture.h"
#include "analytics/AnalyticsStore.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/PublicVersionsFake.h"
#include "model/AppSettings.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "sites/domains/DomainView.h"
#include "sites/domains/SiteAccessDomainView.h"
#include "sites/list/GroupsManageView.h"
#include "sites/list/SitesListView.h"
#include "vault/VaultSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The site screens over a small store, drawn in each appearance; saved as pictures for a person to look at
// when VARNETHOLM_SCREENSHOTS names a folder.
struct ScreensFixture
{
    // Sets French, gives the versions fake two answers and awaits recuperer on dernieres. It then
    // inserts three groups, five sites and two credentials, and saves once. QCoro::waitFor blocks
    // until the task ends, so whatever recuperer sets is in place before any view is built.
    ScreensFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        services.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.5"_s));
        services.answer(PublicVersionsFake::wooCommercePath, PublicVersionsFake::plugin(u"8.5.1"_s));
        QCoro::waitFor(dernieres.recuperer());
        store::ModelContext& context = fixture.context();
        // Archives gets no site below, so the groups sheet also has to draw a group with nothing
        // in it.
        SiteGroup* clients = context.insert(std::make_unique<SiteGroup>(u"Clients"_s, 0, u"7c5cff"_s));
        SiteGroup* perso = context.insert(std::make_unique<SiteGroup>(u"Perso"_s, 1, u"58d68d"_s));
        context.insert(std::make_unique<SiteGroup>(u"Archives"_s, 2, u"123456"_s));
        // One row per site: name, address, group and whether it is monitored, then values copied
        // into lastStatusRaw, lastResponseMs and lastCertDays. Vitrine has 0 ms and -1 days, and
        // Blog is the only site not monitored.
        const struct
        {
            QString name, url;
            SiteGroup* group;
            bool monitored;
            qint64 raw, ms, cert;
        } sites[] = {
            {u"Alpha"_s, u"https://alpha.test/blog"_s, clients, true, 1, 245, 60},
            {u"Boutique"_s, u"https://www.example.com"_s, clients, true, 1, 200, 10},
            {u"Vitrine"_s, u"https://example.com"_s, clients, true, 3, 0, -1},
            {u"API"_s, u"https://api.example.com"_s, perso, true, 1, 401, 45},
            {u"Blog"_s, u"https://blog.example.com"_s, perso, false, 1, 999, 5},
        };
        for (const auto& s : sites) {
            Site& site = fixture.site(s.url, s.name);
            site.group = s.group;
            site.isMonitored = s.monitored;
            site.lastStatusRaw = s.raw;
            site.lastResponseMs = s.ms;
            site.lastCertDays = s.cert;
            // The code follows the raw status: Vitrine, with raw 3, gets 503, and the four others
            // get 200.
            site.lastCode = s.raw == 3 ? 503 : 200;
            if (s.name == u"Alpha"_s) {
                // Only Alpha gets versions: 6.4.2 and 8.0.0, each lower than the 6.5 and 8.5.1
                // given to the fake above.
                site.setVersions({{u"WordPress"_s, u"6.4.2"_s}, {u"WooCommerce"_s, u"8.0.0"_s}});
                site.contentKindRaw = 1;
            }
            if (s.name == u"Boutique"_s) {
                // Bound to Boutique through &site, with a user name, display name and e-mail. It
                // is inserted before the other credential, so it is the first one fetch returns in
                // the test.
                auto admin = std::make_unique<Credential>(CredentialKind::siteAccess, u"Admin"_s, &site);
                admin->username = u"alice"_s;
                admin->displayName = u"Alice M."_s;
                admin->accountEmail = u"alice@example.com"_s;
                context.insert(std::move(admin));
            }
        }
        // The second credential has no site, only a domainScope of "*", a role raw of 4 and the
        // user root.
        auto everywhere = std::make_unique<Credential>(CredentialKind::siteAccess, u"Hébergeur"_s, nullptr);
        everywhere->domainScope = u"*"_s;
        everywhere->accessRoleRaw = 4;
        everywhere->username = u"root"_s;
        context.insert(std::move(everywhere));
        // One save for the whole setup. It is an EXPECT rather than an ASSERT, so a failed save is
        // reported but the screens are still drawn.
        EXPECT_TRUE(context.save().ok());
    }

    // Paints the screen at 900 by 600. It checks that a corner pixel has the night colour of the
    // appearance and that more than 20 pixels are within 16 of its text colour.
    void check(QWidget& screen, const char* name, Appearance appearance)
    {
        SCOPED_TRACE(name);
        screen.resize(900, 600);
        const QImage image = fakes::paintedImage(screen, appearance);
        // Qt posts LayoutRequest events and handles them only from the event loop. Sending them
        // here lets the layouts settle, so the second paint is the one measured and saved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage settled = fakes::paintedImage(screen);
        // At 600 pixels high this reads the pixel at (4, 597), near the bottom left; the tolerance
        // of 4 allows small colour differences.
        const QColor backdrop = settled.pixelColor(4, settled.height() - 3);
        EXPECT_TRUE(fakes::near(backdrop, Theme::night().resolved(appearance), 4)) << backdrop.name().toStdString();
        EXPECT_GT(fakes::pixelsNear(settled, Theme::text().resolved(appearance), 16), 20) << "texts in the theme";
        // Pictures are saved only when the variable is non-empty. mkpath creates the folder if
        // needed, and the file name joins screen and appearance, as in sites-list-dark.png.
        const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            settled.save(QDir(shots).filePath(
                u"%1-%2.png"_s.arg(QLatin1String(name), appearance == Appearance::dark ? u"dark"_s : u"light"_s)));
        }
        (void)image;
    }

    PublicVersionsFake services;
    SitesFixture fixture;
    RecordingMonitor monitor;
    AnalyticsStore analytics;
    DernieresVersions dernieres{{nullptr, {}}};
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    // Members are built in the order declared, so authenticator and clock exist before the session
    // takes their addresses; the two lambdas always return 5 and Language::fr.
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(5); },
                          [] {
                              return Language::fr;
                          }}};
};
} // namespace

TEST(SitesScreens, EachScreenDrawsInBothAppearances)
{
    // A new fixture for each appearance, so each pass starts from the same store and a locked
    // session even though the first pass unlocks it.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ScreensFixture f;
        SitesListView list({f.fixture.context(), f.monitor, f.analytics, f.dernieres, {}, {}});
        // rafraichirAttentes is awaited before the count is read, and the test stops if the count
        // is not 2.
        QCoro::waitFor(list.rafraichirAttentes());
        ASSERT_EQ(list.attentes().size(), 2);
        f.check(list, "sites-list", appearance);

        GroupsManageView groups(f.fixture.context());
        f.check(groups, "groups-sheet", appearance);

        DomainView domain(u"example.com"_s, {f.fixture.context(), f.monitor, f.dernieres, {}});
        f.check(domain, "domain-page", appearance);
        // The label was just drawn in this appearance; its WindowText colour must still equal
        // amber resolved for the same appearance.
        EXPECT_EQ(domain.findChild<QLabel*>(u"figureValue0"_s)->palette().color(QPalette::WindowText),
                  Theme::amber().resolved(appearance))
            << "the figure's own colour survives the change of appearance";

        SiteAccessDomainView access(u"example.com"_s, {f.fixture.context(), f.session, [](const QString&) {}, {}});
        f.check(access, "credentials-locked", appearance);
        // The same view is drawn locked, then again after unlock and copierIdentifiant. fetch
        // returns credentials in insertion order, so the first one is Boutique's Admin.
        QCoro::waitFor(f.session.unlock());
        access.copierIdentifiant(*f.fixture.context().fetch<Credential>().first());
        f.check(access, "credentials-open", appearance);
    }
}
