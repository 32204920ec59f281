/*
 * Checks that router::destination turns each sidebar item into the expected Destination, and that
 * destinationPage builds that destination's page through the registered factory. RecordingPages
 * registers one recording factory per page kind, so a test can see which destination each factory
 * received and how many times it ran. Helpdesk mailbox payloads are resolved against a helpdesk
 * list passed in, or against the shared Console cache when none is given. When a page kind has no
 * factory, or its factory returns null, destinationPage falls back to an UnavailablePage, and the
 * tests read back its title, detail and message labels.
 */
#include "app/navigation/Router.h"

#include "app/navigation/pages/DestinationPage.h"
#include "console/Console.h"
#include "fakes/AppPrinters.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "model/AppSettings.h"
#include "navigation/UnavailablePage.h"
#include "platform/store/Store.h"

#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
using D = Destination;
using S = SidebarItem;

// Every page of the registry records the destination it was built for.
struct RecordingPages
{
    // In-memory store; its main context goes into every PageArguments this fixture hands out.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppServices services;
    // Destinations in the order the factories were called. Tests clear it before each build, so a
    // size of 1 proves the factory ran exactly once.
    QList<Destination> built;

    RecordingPages()
    {
        // Registers a factory for every Page index from 0 to pageCount - 1, so no destination
        // falls through to the unavailable page unless a test removes entries.
        for (int i = 0; i < Destination::pageCount; ++i) {
            services.pages[Destination::Page(i)] =
                [this](const Destination& destination, const PageArguments&, QWidget* parent) {
                    built.append(destination);
                    auto* page = new QWidget(parent);
                    // Naming the page after its Page kind lets a test check which factory produced
                    // a widget.
                    page->setObjectName(pageName(destination.page()));
                    return page;
                };
        }
    }

    PageArguments arguments()
    {
        // The third member is left default-constructed, so pages built with these arguments get
        // nothing beyond the context and the monitor.
        return {store->mainContext(), monitor, {}};
    }
};

// Filters are positional with nullopt defaults, so a case passes nullopt for each filter before
// the last one it sets. For example, vault(CredentialKind::ai, std::nullopt, AIProvider::deepseek)
// sets only the kind and the AI provider.
D vault(std::optional<CredentialKind> filtre,
        std::optional<GoogleKeyType> googleFiltre = std::nullopt,
        std::optional<AIProvider> aiFiltre = std::nullopt,
        std::optional<DBEntryType> dbFiltre = std::nullopt,
        std::optional<QString> domaineFiltre = std::nullopt,
        std::optional<SocialNetwork> reseauFiltre = std::nullopt)
{
    return D(D::VaultView{filtre, googleFiltre, aiFiltre, dbFiltre, domaineFiltre, reseauFiltre});
}

// Instance and boite_id form the id that helpdeskBoite payloads carry as "instance#number". For
// example, "inst#4" names mailbox(u"inst", 4, ...).
Helpdesk mailbox(const QString& instance, qint64 number, const QString& domaine)
{
    Helpdesk helpdesk;
    helpdesk.instance = instance;
    helpdesk.boite_id = number;
    helpdesk.domaine = domaine;
    return helpdesk;
}

QString titleOf(const QWidget& page)
{
    // Returns an empty string when the label is absent, so a missing label and an empty one
    // compare the same.
    const auto* label = page.findChild<QLabel*>(u"titleLabel"_s);
    return label ? label->text() : QString();
}

QString detailOf(const QWidget& page)
{
    const auto* label = page.findChild<QLabel*>(u"detailLabel"_s);
    return label ? label->text() : QString();
}
} // namespace

TEST(Router, EveryCaseOpensItsScreenWithItsPayloadUnchanged)
{
    // Texts a careless router would trim, fold or normalise.
    const QString domain = u" Cafe\u0301.FR "_s;
    // The trailing tab must reach the ticket and provider payloads as is.
    const QString other = u"Exemple.com\t"_s;
    // Each row pairs an item with the exact Destination expected. The helpdeskBoite row expects
    // the domain of the one-entry list given to router::destination below. The socialReseau rows
    // expect indexes 7 and 0 to pick a network, and 11 and -1 to leave the network filter empty.
    const struct
    {
        SidebarItem item;
        Destination expected;
    } cases[] = {
        {S::section(AppSection::dashboard), D(D::DashboardView{})},
        {S::section(AppSection::sites), D(D::SitesListView{})},
        {S::section(AppSection::apps), D(D::XcodeAppsView{})},
        {S::section(AppSection::vault), vault(std::nullopt)},
        {S::section(AppSection::analytics), D(D::AnalyticsView{QString(), QString()})},
        {S::section(AppSection::settings), D(D::SettingsView{})},
        {S::contacts(), D(D::ContactsView{std::nullopt})},
        {S::contactsSite(domain), D(D::ContactsView{domain})},
        {S::helpdesk(), D(D::HelpdeskView{std::nullopt, std::nullopt, std::nullopt})},
        {S::helpdeskBoite(u"inst#4"_s), D(D::HelpdeskView{mailbox(u"inst"_s, 4, domain), std::nullopt, std::nullopt})},
        {S::helpdeskTicket(other, 42), D(D::HelpdeskView{std::nullopt, 42, other})},
        {S::helpdeskTicket(QString(), 0), D(D::HelpdeskView{std::nullopt, 0, QString()})},
        {S::boutiques(), D(D::BoutiquesView{std::nullopt})},
        {S::boutiqueDomaine(domain), D(D::BoutiquesView{domain})},
        {S::affiliation(), D(D::AffiliationView{})},
        {S::aide(), D(D::HelpView{})},
        {S::vaultKind(CredentialKind::maquette), vault(CredentialKind::maquette)},
        {S::vaultKind(CredentialKind::other), vault(CredentialKind::other)},
        {S::googleType(GoogleKeyType::recaptcha), vault(CredentialKind::google, GoogleKeyType::recaptcha)},
        {S::aiProvider(AIProvider::deepseek), vault(CredentialKind::ai, std::nullopt, AIProvider::deepseek)},
        {S::dbType(DBEntryType::identifiant),
         vault(CredentialKind::database, std::nullopt, std::nullopt, DBEntryType::identifiant)},
        {S::socialDomaine(domain), vault(CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, domain)},
        {S::socialReseau(domain, 7),
         vault(CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, domain, SocialNetwork::mastodon)},
        {S::socialReseau(domain, 0),
         vault(CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, domain, SocialNetwork::facebook)},
        {S::socialReseau(domain, 11), vault(CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, domain)},
        {S::socialReseau(domain, -1), vault(CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, domain)},
        {S::siteAccessDomain(domain), D(D::SiteAccessDomainView{domain})},
        {S::developpement(), D(D::DeveloppementView{std::nullopt})},
        {S::devDomaine(domain), D(D::DeveloppementView{domain})},
        {S::fournisseur(other), D(D::FournisseurView{other})},
        {S::gestionEmails(), D(D::EmailsParDomaineView{std::nullopt})},
        {S::gestionEmailsDomaine(QString()), D(D::EmailsParDomaineView{QString()})},
        {S::maquettes(), D(D::MaquettesView{std::nullopt})},
        {S::maquetteFiche(u"3F2A-uid"_s), D(D::MaquettesView{u"3F2A-uid"_s})},
        {S::mailbox(), D(D::MailboxView{std::nullopt, std::nullopt})},
        {S::mailboxDomaine(domain), D(D::MailboxView{domain, std::nullopt})},
        {S::mailboxAdresse(u"Re\u0301mi@Exemple.fr"_s), D(D::MailboxView{std::nullopt, u"Re\u0301mi@Exemple.fr"_s})},
        {S::liens(FamilleLiens::google), D(D::LiensView{FamilleLiens::google})},
        {S::domain(domain), D(D::DomainView{domain})},
        {S::gaProperty(u"properties/123"_s), D(D::AnalyticsView{u"properties/123"_s, QString()})},
        {S::gaHost(u"properties/123"_s, QString()), D(D::AnalyticsView{u"properties/123"_s, QString()})},
        {S::gaHost(u"properties/123"_s, other), D(D::AnalyticsView{u"properties/123"_s, other})},
    };
    RecordingPages pages;
    QWidget parent;
    // Kinds of the items met, so the final check fails if any SidebarItem case has no row.
    QSet<int> casesSeen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.debugText().toStdString());
        casesSeen.insert(int(c.item.kind()));
        // Reset for each case, so the size check below counts only this case's build.
        pages.built.clear();
        // The one-entry helpdesk list lets the helpdeskBoite row resolve "inst#4"; the other rows
        // ignore it.
        const Destination destination = router::destination(c.item, {mailbox(u"inst"_s, 4, domain)});
        EXPECT_EQ(destination, c.expected);
        // Every page is built under the same parent and stays its child until that parent goes out
        // of scope.
        QWidget* page = destinationPage(destination, pages.services, pages.arguments(), &parent);
        ASSERT_EQ(pages.built.size(), 1);
        // The factory must receive the very Destination the router produced, payload included.
        EXPECT_EQ(pages.built.constFirst(), c.expected);
        EXPECT_EQ(page->objectName(), pageName(c.expected.page()));
        EXPECT_EQ(page->parentWidget(), &parent);
    }
    EXPECT_EQ(casesSeen.size(), SidebarItem::caseCount); // the table leaves no case out
}

// A helpdeskBoite payload matches a mailbox only when its text equals the mailbox id, apart from
// canonical Unicode equivalence. Letter case, spaces and prefixes each prevent a match, and an
// empty list yields a HelpdeskView with no mailbox.
TEST(Router, AHelpdeskMailboxIsFoundOnlyByAnEqualId)
{
    // The last two entries share the id support#2, and the "first with that id" row expects
    // loaded[2], so the lookup keeps the first match in list order.
    const QList<Helpdesk> loaded{mailbox(u"support"_s, 1, u"a.fr"_s),
                                 mailbox(u"ventes"_s, 12, u"b.fr"_s),
                                 mailbox(u"support"_s, 2, u"c.fr"_s),
                                 mailbox(u"support"_s, 2, u"second.fr"_s)};
    // Spelled with a precomposed letter, while the matching payload uses a base letter followed by
    // a combining accent.
    const Helpdesk accented = mailbox(u"r\u00e9ception"_s, 1, u"d.fr"_s);
    const struct
    {
        const char* why;
        QString payload;
        QList<Helpdesk> helpdesks;
        std::optional<Helpdesk> boite;
    } cases[] = {
        {"the first with that id", u"support#2"_s, loaded, loaded[2]},
        {"another number", u"support#3"_s, loaded, std::nullopt},
        {"a prefix of another id", u"ventes#1"_s, loaded, std::nullopt},
        {"an extra space", u"support#1 "_s, loaded, std::nullopt},
        {"another letter case", u"Support#1"_s, loaded, std::nullopt},
        {"list not loaded yet", u"support#1"_s, {}, std::nullopt},
        {"canonically equal", u"re\u0301ception#1"_s, {accented}, accented},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Destination destination = router::destination(SidebarItem::helpdeskBoite(c.payload), c.helpdesks);
        EXPECT_EQ(destination, D(D::HelpdeskView{c.boite, std::nullopt, std::nullopt}));
    }
}

// With no helpdesk list, router::destination reads the shared Console cache at call time, not when
// the item is made. The same item first resolves to no mailbox, then to the mailbox put into the
// cache. The first expectation holds only while the shared cache has no support#4 entry.
TEST(Router, TheSharedConsolesMailboxesAreReadWhenTheValueIsRouted)
{
    const SidebarItem item = SidebarItem::helpdeskBoite(u"support#4"_s);
    EXPECT_EQ(router::destination(item), D(D::HelpdeskView{}));
    const Helpdesk loaded = mailbox(u"support"_s, 4, u"a.fr"_s);
    Console::shared().setHelpdesksCache({loaded});
    EXPECT_EQ(router::destination(item), D(D::HelpdeskView{loaded, std::nullopt, std::nullopt}));
}

TEST(Router, APageNobodyRegisteredNamesItselfAndSaysItIsNotAvailable)
{
    // French is chosen first because the expected titles and the unavailable message are French
    // texts.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    const struct
    {
        SidebarItem item;
        QString title;
        QString detail;
    } cases[] = {
        {S::section(AppSection::dashboard), u"Tableau de bord"_s, QString()},
        {S::section(AppSection::vault), u"Coffre"_s, QString()},
        {S::fournisseur(u"<b>OVH</b>"_s), u"Gestion"_s, u"<b>OVH</b>"_s},
        {S::googleType(GoogleKeyType::analytics), u"Coffre"_s, u"Clés Google / API · Analytics"_s},
        {S::socialReseau(u"a.fr"_s, 3), u"Coffre"_s, u"Réseaux sociaux · a.fr · LinkedIn"_s},
        {S::helpdeskTicket(u"support"_s, 7), u"Helpdesk"_s, u"support · #7"_s},
        {S::helpdeskBoite(u"support#1"_s), u"Helpdesk"_s, QString()}, // no mailbox loaded
        {S::gaHost(u"properties/9"_s, u"www.a.fr"_s), u"Analyse"_s, u"properties/9 · www.a.fr"_s},
        {S::mailboxAdresse(u"r@a.fr"_s), u"Mailbox"_s, u"r@a.fr"_s},
        {S::liens(FamilleLiens::google), u"Liens"_s, u"Google"_s},
        {S::aide(), u"Aide"_s, QString()},
    };
    RecordingPages pages;
    // With no page factories at all, every destination falls back to UnavailablePage.
    pages.services.pages.clear();
    QWidget parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.debugText().toStdString());
        // An empty helpdesk list leaves the helpdeskBoite row unresolved, so its detail is empty.
        QWidget* page = destinationPage(router::destination(c.item, {}), pages.services, pages.arguments(), &parent);
        ASSERT_NE(qobject_cast<UnavailablePage*>(page), nullptr);
        EXPECT_EQ(titleOf(*page), c.title);
        EXPECT_EQ(detailOf(*page), c.detail);
        const auto* detail = page->findChild<QLabel*>(u"detailLabel"_s);
        // Rows without a detail may have no detail label. When one exists it must be plain text,
        // so the <b>OVH</b> payload shows as literal tags.
        if (detail) {
            EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        }
        // Looked up without a null check, because every unavailable page is expected to carry the
        // message label.
        EXPECT_EQ(page->findChild<QLabel*>(u"messageLabel"_s)->text(), indisponibleTexte(Language::fr));
    }
}

TEST(Router, TheSettingsSectionShowsTheSettingsWindowsPageAndAFactoryMayDecline)
{
    RecordingPages pages;
    // Settings pages come from services.settingsView, not from the pages map. Erasing the map
    // entry means only the dedicated factory could have produced the page.
    pages.services.pages.erase(Destination::Page::settingsView);
    int settingsBuilt = 0;
    pages.services.settingsView = [&settingsBuilt](const PageArguments&, QWidget* parent) {
        ++settingsBuilt;
        auto* page = new QWidget(parent);
        page->setObjectName(u"settingsPage"_s);
        return page;
    };
    // A factory returning null stands for one that declines. destinationPage then falls back to
    // UnavailablePage, with the payload a.fr as its detail.
    pages.services.pages[Destination::Page::domainView] = [](const Destination&, const PageArguments&, QWidget*) {
        return static_cast<QWidget*>(nullptr);
    };
    QWidget parent;
    QWidget* settings =
        destinationPage(router::destination(AppSection::settings), pages.services, pages.arguments(), &parent);
    EXPECT_EQ(settings->objectName(), u"settingsPage"_s);
    // The dedicated factory ran exactly once for the single settings build.
    EXPECT_EQ(settingsBuilt, 1);
    QWidget* domain = destinationPage(router::destination(SidebarItem::domain(u"a.fr"_s), {}),
                                      pages.services,
                                      pages.arguments(),
                                      &parent);
    EXPECT_NE(qobject_cast<UnavailablePage*>(domain), nullptr);
    EXPECT_EQ(detailOf(*domain), u"a.fr"_s);
}
