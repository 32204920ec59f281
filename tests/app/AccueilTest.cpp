#include "app/onboarding/Accueil.h"

#include "app/onboarding/OnboardingView.h"
#include "fakes/MemoryStore.h"
#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(Accueil, StartNeedsANameAndADottedAddress)
{
    struct Case
    {
        const char* nom;
        const char* url;
        bool enabled;
    };
    // The name is trimmed of white space, Unicode spaces included, and must keep something; the
    // address only needs a dot anywhere, so "localhost" fails and "." passes.
    const Case cases[] = {
        {"Blog", "example.org", true},
        {"  Blog\t", " example.org", true},
        {"   ", "https://example.org", false}, // spaces only
        {"\t", "example.org", false},
        {"", "example.org", false},
        {"Blog", "localhost", false}, // a bare machine name
        {"Blog", "", false},
        {"Blog", ".", true},         // nothing else is checked
        {"\n", "example.org", true}, // line breaks are not trimmed
        {"Blog", "  a.b  ", true},   // the address is not trimmed for the test
        {"\u00a0Blog\u2003", "x.y", true},
        {"\u00a0\u2003", "x.y", false}, // Unicode spaces count as white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nom) + " | " + c.url);
        EXPECT_EQ(accueil::peutDemarrer(QString::fromUtf8(c.nom), QString::fromUtf8(c.url)), c.enabled);
    }
}

TEST(Accueil, AnAddressGetsHttpsUnlessItAlreadyHasAWebScheme)
{
    const std::pair<const char*, const char*> cases[] = {
        {" example.org", "https://example.org"},
        {"example.org\t ", "https://example.org"},
        {"http://example.org", "http://example.org"},
        {"https://example.org/a", "https://example.org/a"},
        {"HTTPS://example.org", "HTTPS://example.org"}, // a scheme in capitals is a scheme
        {"Http://Example.org", "Http://Example.org"},
        {"httpbin.org", "https://httpbin.org"}, // a host that starts with the letters "http"
        {"https.example.org", "https://https.example.org"},
        {"http:/example.org", "https://http:/example.org"}, // not a full scheme: nothing is repaired
        {"ftp://example.org", "https://ftp://example.org"},
        {"Example.ORG", "https://Example.ORG"}, // no lower-casing
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(accueil::adresseNormalisee(QString::fromUtf8(typed)), QString::fromUtf8(stored));
    }
}

TEST(Accueil, StartCreatesTheGroupAndTheSiteAndSavesOnce)
{
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    // No host is chosen here, so no provider is created; the group name follows the language
    // passed in.
    const accueil::Creation made =
        accueil::demarrer(context, QStringLiteral("  Blog\t"), QStringLiteral(" example.org"), QString(), Language::fr);

    EXPECT_FALSE(context.hasChanges()); // saved
    const QList<SiteGroup*> groups = context.fetch<SiteGroup>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0], made.groupe);
    EXPECT_EQ(groups[0]->name, QStringLiteral("Mes sites"));
    EXPECT_EQ(groups[0]->order, 0);
    // The new group takes order 0 and this fixed colour.
    EXPECT_EQ(groups[0]->colorHex, QStringLiteral("4da3ff"));

    const QList<Site*> sites = context.fetch<Site>();
    ASSERT_EQ(sites.size(), 1);
    const Site& site = *sites[0];
    EXPECT_EQ(sites[0], made.site);
    EXPECT_EQ(site.name, QStringLiteral("Blog"));
    // The site stores the trimmed name and the normalized address.
    EXPECT_EQ(site.urlString, QStringLiteral("https://example.org"));
    EXPECT_EQ(site.adminURLString, QString());
    EXPECT_EQ(site.technology, QString());
    EXPECT_EQ(site.notes, QString());
    EXPECT_EQ(site.order, 0);
    // A new site expects status 200, is monitored and has no status or check time yet.
    EXPECT_EQ(site.expectedCode, 200);
    EXPECT_EQ(site.group, groups[0]);
    EXPECT_TRUE(site.isMonitored);
    EXPECT_EQ(site.lastStatusRaw, 0);
    EXPECT_FALSE(site.lastCheckedAt.has_value());
    EXPECT_EQ(made.fournisseur, nullptr);
    EXPECT_TRUE(context.fetch<Fournisseur>().isEmpty());
}

TEST(Accueil, AChosenHostBecomesAProviderFilledFromTheCatalogue)
{
    struct Case
    {
        const char* chosen;
        const char* expected; // nullptr: no provider
    };
    // A host is looked up ignoring case and stored with the catalogue's spelling; an unknown name
    // creates no provider but the group and site are still made.
    const Case cases[] = {
        {"PlanetHoster", "PlanetHoster"},
        {"planethoster", "PlanetHoster"}, // looked up ignoring case, stored as the catalogue writes it
        {"Not in the catalogue", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        auto store = fakes::openMemoryStore();
        store::ModelContext& context = store->mainContext();
        const accueil::Creation made = accueil::demarrer(context,
                                                         QStringLiteral("  Blog\t"),
                                                         QStringLiteral(" example.org"),
                                                         QString::fromUtf8(c.chosen),
                                                         Language::fr);
        EXPECT_FALSE(context.hasChanges());
        EXPECT_EQ(context.fetch<SiteGroup>().size(), 1);
        ASSERT_EQ(context.fetch<Site>().size(), 1);
        EXPECT_EQ(context.fetch<Site>()[0]->urlString, QStringLiteral("https://example.org"));
        const QList<Fournisseur*> providers = context.fetch<Fournisseur>();
        if (!c.expected) {
            EXPECT_TRUE(providers.isEmpty());
            EXPECT_EQ(made.fournisseur, nullptr);
            continue;
        }
        ASSERT_EQ(providers.size(), 1);
        EXPECT_EQ(providers[0], made.fournisseur);
        // The catalogue model gives the expected name and address; the provider's other fields are
        // checked against fixed values below.
        const ModeleFournisseur modele = *CatalogueFournisseurs::modele(QString::fromUtf8(c.expected));
        const Fournisseur& made2 = *providers[0];
        EXPECT_EQ(made2.nom, modele.nom);
        EXPECT_EQ(made2.url, modele.url);
        EXPECT_EQ(made2.symboleRaw, QStringLiteral("globe.europe.africa.fill"));
        EXPECT_EQ(made2.couleurHex, QStringLiteral("e8703a"));
        EXPECT_TRUE(made2.estHebergeurRaw);
        EXPECT_TRUE(made2.aCpanelRaw);
        EXPECT_EQ(made2.ordre, 0);
        EXPECT_FALSE(made2.dateFin.has_value());
        EXPECT_TRUE(made2.notes.isEmpty());
        EXPECT_FALSE(made2.sauvegardeAuto);
        EXPECT_FALSE(made2.renouvelleAuto);
        EXPECT_TRUE(made2.hoteCpanel.isEmpty());
        EXPECT_TRUE(made2.utilisateurCpanel.isEmpty());
        EXPECT_FALSE(made2.derniereSauvegarde.has_value());
    }
}

TEST(Accueil, TheGroupIsNamedInTheLanguageOfTheStartAndNoExistingGroupIsReused)
{
    const std::pair<Language, const char*> cases[] = {
        {Language::fr, "Mes sites"},
        {Language::en, "My sites"},
        {Language::es, "Mis sitios"},
        {Language::de, "Meine Websites"},
    };
    for (const auto& [language, name] : cases) {
        SCOPED_TRACE(name);
        auto store = fakes::openMemoryStore();
        store::ModelContext& context = store->mainContext();
        // A group with the very name demarrer would use is inserted first to show it is not
        // reused.
        context.insert(std::make_unique<SiteGroup>(QString::fromUtf8(name), 0, QStringLiteral("4da3ff")));
        accueil::demarrer(context, QStringLiteral("A"), QStringLiteral("a.example"), QString(), language);
        const QList<SiteGroup*> groups = context.fetch<SiteGroup>();
        // A second group is created and, as the test expects, fetched second; the site goes there
        // and the older group stays empty.
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[1]->name, QString::fromUtf8(name));
        EXPECT_EQ(groups[1]->sites().size(), 1);
        EXPECT_TRUE(groups[0]->sites().isEmpty());
    }
}

TEST(Accueil, ThePickerOffersChooseLaterThenTheCatalogueHosts)
{
    // The language is set before the sheet is built, so all its texts come out in German.
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    auto store = fakes::openMemoryStore();
    OnboardingView sheet(store->mainContext());
    QComboBox* picker = sheet.hebergeurPicker();
    // 36 items: "choose later" with empty data, then 35 catalogue hosts whose data is the
    // catalogue name.
    ASSERT_EQ(picker->count(), 36);
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Später wählen"));
    EXPECT_EQ(picker->itemData(0).toString(), QString());
    EXPECT_EQ(picker->itemText(1), QStringLiteral("o2switch"));
    EXPECT_EQ(picker->itemText(19), QStringLiteral("Porkbun"));
    EXPECT_EQ(picker->itemText(20), QStringLiteral("AWS"));
    EXPECT_EQ(picker->itemText(35), QStringLiteral("cPanel"));
    EXPECT_EQ(picker->itemData(35).toString(), QStringLiteral("cPanel"));
    EXPECT_EQ(sheet.startButton()->text(), QStringLiteral("Loslegen"));
    EXPECT_EQ(sheet.skipButton()->text(), QStringLiteral("Erst erkunden"));
    EXPECT_EQ(sheet.nomField()->placeholderText(), QStringLiteral("Name"));
}

TEST(Accueil, TheSheetEnablesStartAsYouTypeAndSkipWritesNothing)
{
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    OnboardingView sheet(context);
    QSignalSpy rejected(&sheet, &QDialog::rejected);
    sheet.show();
    // Start stays disabled until both the name and the address pass peutDemarrer.
    EXPECT_FALSE(sheet.startButton()->isEnabled());
    QTest::keyClicks(sheet.nomField(), QStringLiteral("Blog"));
    EXPECT_FALSE(sheet.startButton()->isEnabled());
    QTest::keyClicks(sheet.urlField(), QStringLiteral("example.org"));
    EXPECT_TRUE(sheet.startButton()->isEnabled());
    sheet.hebergeurPicker()->setCurrentIndex(1);

    // Skip rejects the dialog and, even with a host chosen, writes no site or group.
    QTest::mouseClick(sheet.skipButton(), Qt::LeftButton);
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_FALSE(context.hasChanges());
    EXPECT_TRUE(context.fetch<Site>().isEmpty());
    EXPECT_TRUE(context.fetch<SiteGroup>().isEmpty());
}

TEST(Accueil, ReturnStartsOnlyWhenStartIsEnabled)
{
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    OnboardingView sheet(context);
    QSignalSpy accepted(&sheet, &QDialog::accepted);
    sheet.show();
    QTest::keyClicks(sheet.nomField(), QStringLiteral("Blog"));
    // Return with no address yet does not accept the dialog or create anything.
    QTest::keyClick(sheet.nomField(), Qt::Key_Return);
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_TRUE(context.fetch<Site>().isEmpty());

    QTest::keyClicks(sheet.urlField(), QStringLiteral(" example.org"));
    // Return once Start is enabled runs demarrer: the site is saved with the normalized address.
    QTest::keyClick(sheet.urlField(), Qt::Key_Return);
    EXPECT_EQ(accepted.size(), 1);
    const QList<Site*> sites = context.fetch<Site>();
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0]->urlString, QStringLiteral("https://example.org"));
    EXPECT_FALSE(context.hasChanges());
}
