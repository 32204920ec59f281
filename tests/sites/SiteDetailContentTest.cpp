/*
 * Checks the pure functions behind a site page, with no widgets involved. siteDetailCards chooses
 * which cards appear and in what order, based on site fields, vault entries linked to the site and
 * whether an analytics account is connected. statusCard turns the raw status, the monitoring flag,
 * the monitor's running state and the language into text, tint, subtitle and buttons.
 * rapportACharger decides whether an analytics report should be requested. The last test requires
 * every symbol name the page can use to resolve to a glyph.
 */
#include "sites/detail/SiteDetailContent.h"

#include "SitesFixture.h"
#include "fakes/QtPrinters.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "sites/detail/MetricsGridContent.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Found by GoogleTest next to the type, in the global namespace.
void PrintTo(SiteCard card, std::ostream* out)
{
    *out << "card " << int(card);
}

namespace
{
using C = SiteCard;
} // namespace

TEST(SiteDetail, EachCardShowsUnderItsCondition)
{
    // Each case changes a fresh site through set and then expects the whole ordered card list;
    // connected is the sign-in flag passed to siteDetailCards.
    struct Case
    {
        const char* name;
        std::function<void(Site&, store::ModelContext&)> set;
        bool connected;
        QList<SiteCard> cards;
    };
    // Across all cases, status, metrics, chart and history are always present, and missingAccess
    // holds its slot unless an entry is linked to this site. Notes made only of spaces still add
    // the notes card at the end, so notes are not trimmed before the emptiness test.
    const Case cases[] = {
        {"bare site",
         [](Site&, store::ModelContext&) {},
         true,
         {C::status, C::metrics, C::missingAccess, C::chart, C::history}},
        {"versions",
         [](Site& s, store::ModelContext&) {
             // Any non-empty version list is enough to add the versions card right after metrics.
             s.setVersions({{u"PHP"_s, u"8"_s}});
         },
         false,
         {C::status, C::metrics, C::versions, C::missingAccess, C::chart, C::history}},
        {"content tracked",
         [](Site& s, store::ModelContext&) { s.contentKindRaw = 2; },
         false,
         {C::status, C::metrics, C::content, C::missingAccess, C::chart, C::history}},
        {"no tracking, no error",
         [](Site& s, store::ModelContext&) { s.contentKindRaw = 3; },
         false,
         {C::status, C::metrics, C::missingAccess, C::chart, C::history}},
        {"no tracking, an error",
         [](Site& s, store::ModelContext&) {
             // Raw kind 3 is "no tracking" in contentKindRaw order, yet a non-empty contentError
             // still brings the content card back, so an error is never hidden.
             s.contentKindRaw = 3;
             s.contentError = u"x"_s;
         },
         false,
         {C::status, C::metrics, C::content, C::missingAccess, C::chart, C::history}},
        {"shop",
         [](Site& s, store::ModelContext&) { s.wooDetected = true; },
         false,
         {C::status, C::metrics, C::boutique, C::missingAccess, C::chart, C::history}},
        {"a linked entry",
         [](Site& s, store::ModelContext& context) {
             // A siteAccess entry pointing at this site puts acces in the exact position
             // missingAccess would have held.
             context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, u"admin"_s, &s));
         },
         false,
         {C::status, C::metrics, C::acces, C::chart, C::history}},
        {"an entry for every site is not linked",
         [](Site&, store::ModelContext& context) {
             // An entry with no site and domainScope "*" is not treated as linked to this site, so
             // missingAccess stays.
             auto entry = std::make_unique<Credential>(CredentialKind::siteAccess, u"all"_s, nullptr);
             entry->domainScope = u"*"_s;
             context.insert(std::move(entry));
         },
         false,
         {C::status, C::metrics, C::missingAccess, C::chart, C::history}},
        {"property, signed in",
         [](Site& s, store::ModelContext&) { s.gaProperty = u"properties/1"_s; },
         true,
         {C::status, C::metrics, C::missingAccess, C::analytics, C::chart, C::history}},
        {"property, signed out",
         [](Site& s, store::ModelContext&) { s.gaProperty = u"properties/1"_s; },
         false,
         {C::status, C::metrics, C::missingAccess, C::chart, C::history}},
        {"notes of spaces",
         [](Site& s, store::ModelContext&) { s.notes = u"  "_s; },
         false,
         {C::status, C::metrics, C::missingAccess, C::chart, C::history, C::notes}},
    };
    // A new SitesFixture per case stops the credentials inserted by one case from reaching the
    // next, and SCOPED_TRACE labels any failure with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitesFixture fixture;
        Site& site = fixture.site();
        c.set(site, fixture.context());
        EXPECT_EQ(siteDetailCards(site, c.connected), c.cards);
    }
}

TEST(SiteDetail, StatusCardTextsColoursAndSubtitle)
{
    // Raw status 0, 1, 2 and 3 map to not checked, online, needs attention and down. An
    // unmonitored site reads as not checked whatever its status, and only the online row shows the
    // host as subtitle; every other row expects issueText.
    const struct
    {
        qint64 status;
        bool monitored;
        Language language;
        QString text;
        ThemeColor tint;
        bool hostAsSubtitle;
    } cases[] = {
        {0, true, Language::fr, u"Pas encore vérifié"_s, Theme::secondaryText(), false},
        {1, true, Language::fr, u"En ligne"_s, Theme::ok(), true},
        {2, true, Language::en, u"Needs attention"_s, Theme::amber(), false},
        {3, true, Language::es, u"Caído"_s, Theme::down(), false},
        {1, false, Language::fr, u"Pas encore vérifié"_s, Theme::secondaryText(), false}, // unmonitored
        {3, true, Language::de, u"Offline"_s, Theme::down(), false},
    };
    SitesFixture fixture;
    // With this URL the expected subtitle is "Shop.Example.org", so the host keeps its casing and
    // the path "/x" is dropped.
    Site& site = fixture.site(u"https://Shop.Example.org/x"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The same site is reused across cases with only status and monitoring changing;
        // lastCheckedAt stays null, which keeps checkedAt empty until it is set below.
        site.lastStatusRaw = c.status;
        site.isMonitored = c.monitored;
        const StatusCardContent content = statusCard(site, false, c.language);
        EXPECT_EQ(content.statusText, c.text);
        EXPECT_EQ(content.statusTint, c.tint);
        EXPECT_EQ(content.subtitle, c.hostAsSubtitle ? u"Shop.Example.org"_s : site.issueText(c.language));
        EXPECT_TRUE(content.checkedAt.isEmpty());
    }
    // Once a check time is set, checkedAt fills in, which shows it comes from lastCheckedAt.
    site.lastCheckedAt = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(statusCard(site, false, Language::fr).checkedAt.isEmpty());
}

TEST(SiteDetail, ButtonsByAdminAddressContentKindAndMonitorRun)
{
    const struct
    {
        const char* name;
        QString admin;
        qint64 kind;
        bool running;
        QList<SiteAction> actions;
        bool checkEnabled;
    } cases[] = {
        {"plain", QString(), 0, false, {SiteAction::openSite, SiteAction::check}, true},
        {"admin",
         u"https://x.org/wp-admin"_s,
         2,
         false,
         {SiteAction::openSite, SiteAction::openConsole, SiteAction::check},
         true},
        {"admin that does not parse", u"https://exa mple"_s, 3, false, {SiteAction::openSite, SiteAction::check}, true},
        {"WordPress", QString(), 1, true, {SiteAction::openSite, SiteAction::check, SiteAction::compose}, false},
    };
    SitesFixture fixture;
    Site& site = fixture.site();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.adminURLString = c.admin;
        site.contentKindRaw = c.kind;
        const StatusCardContent content = statusCard(site, c.running, Language::fr);
        QList<SiteAction> actions;
        for (const SiteButton& button : content.buttons) {
            actions.append(button.action);
            // For every button, enabled is false only for check while running, whatever the other
            // buttons are.
            EXPECT_EQ(button.enabled, button.action != SiteAction::check || c.checkEnabled);
            EXPECT_EQ(button.horizon, button.action == SiteAction::compose);
        }
        EXPECT_EQ(actions, c.actions);
    }
    // After the loop the site still holds the last case (kind 1, no admin URL), so the German list
    // starts with openSite and ends with compose.
    const StatusCardContent german = statusCard(site, false, Language::de);
    EXPECT_EQ(german.buttons.at(0).text, u"Website öffnen"_s);
    EXPECT_EQ(german.buttons.at(0).symbol, u"safari"_s);
    EXPECT_EQ(german.buttons.last().text, u"Artikel verfassen"_s);
    EXPECT_EQ(missingAccessCard(Language::fr).button, u"Nouvel accès"_s);
    EXPECT_EQ(missingAccessCard(Language::es).title, u"Caja fuerte"_s);
    EXPECT_EQ(boutonModifier(Language::de), u"Bearbeiten"_s);
}

// A property id comes back only when gaProperty is non-empty and the account is connected; either
// one missing gives nullopt.
TEST(SiteDetail, ReportLoadedOnlyWithAPropertyAndASignIn)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    EXPECT_EQ(rapportACharger(site, true), std::nullopt);
    site.gaProperty = u"properties/7"_s;
    EXPECT_EQ(rapportACharger(site, false), std::nullopt);
    EXPECT_EQ(rapportACharger(site, true), u"properties/7"_s);
}

TEST(SiteDetail, EverySymbolOfThePageHasAnIcon)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    site.adminURLString = u"https://x.org/admin"_s;
    site.contentKindRaw = 1;
    // An admin URL and kind 1 make the status card include the console and compose buttons, so
    // their symbols are checked along with the metric tiles' symbols.
    QStringList names{u"square.stack.3d.up.fill"_s,
                      u"arrow.triangle.2.circlepath"_s,
                      u"doc.richtext"_s,
                      u"bubble.left.and.bubble.right"_s,
                      u"exclamationmark.triangle.fill"_s,
                      u"bubble.left"_s,
                      u"arrow.up.forward.circle"_s,
                      u"key.slash"_s,
                      u"plus"_s,
                      u"chart.bar.xaxis"_s,
                      u"checkmark.circle.fill"_s,
                      u"arrow.up.forward.square"_s};
    for (const SiteButton& button : statusCard(site, false, Language::fr).buttons) {
        names.append(button.symbol);
    }
    for (const MetricTile& tile : metricsGrid(site, Language::fr)) {
        names.append(tile.symbol);
    }
    for (const QString& name : names) {
        EXPECT_TRUE(symbols::glyph(name).has_value()) << name.toStdString();
    }
}
