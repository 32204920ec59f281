/*
 * Tests the site edit form logic without widgets. isValid judges the name and address, and
 * loadSiteEditForm fills a form from an existing site or from defaults. saveSiteEditForm creates
 * or updates a site and keeps the application password in the keychain under "wp.pass." plus the
 * host. deleteSite removes a site's samples and unlinks its entries, and drops a host's password
 * only once no other site uses that host and the deletion has been saved. The fixture gives
 * Keychain a new memory backend for each test and removes it afterwards; one test uses the desktop
 * Secret Service keyring instead.
 */
#include "sites/detail/SiteEditForm.h"

#include "SitesFixture.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/CheckSample.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Each test case hands the keychain layer a memory keychain of its own.
class SiteEditFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::setBackend(&keychain);
    }
    void TearDown() override
    {
        Keychain::setBackend(nullptr);
    }

    // Inserts a group with the given name and order into the context and returns the object the
    // context owns.
    SiteGroup& group(const QString& name, qint64 order)
    {
        return *fixture.context().insert(std::make_unique<SiteGroup>(name, order, u"4da3ff"_s));
    }

    // A name and an address are all a form needs to pass isValid; the other tests build on this.
    SiteEditForm validForm(const QString& url = u"https://x.org"_s)
    {
        SiteEditForm form;
        form.name = u"X"_s;
        form.urlString = url;
        return form;
    }

    MemoryKeychain keychain;
    SitesFixture fixture;
};
} // namespace

TEST_F(SiteEditFormTest, ValidationOfNameAndAddressAsTyped)
{
    // The cases show the rules: the name must keep something after spaces and tabs are trimmed,
    // and the URL needs an http or https scheme in any case plus a host. A leading space makes the
    // URL fail.
    const struct
    {
        QString name;
        QString url;
        bool valid;
    } cases[] = {
        {QString(), u"https://"_s, false}, // the form as it opens
        {u" \t "_s, u"https://x.org"_s, false},
        {u" Blog "_s, u"https://x.org"_s, true},
        {u"\n"_s, u"https://x.org"_s, true}, // line breaks are not trimmed
        {u"Blog"_s, u"https://"_s, false},
        {u"Blog"_s, u"ftp://x.org"_s, false},
        {u"Blog"_s, u"example.com"_s, false},
        {u"Blog"_s, u"HTTPS://x.org"_s, true},
        {u"Blog"_s, u"http://x.org:8080/a"_s, true},
        {u"Blog"_s, u" https://x.org"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + u'|' + c.url).toStdString());
        SiteEditForm form;
        form.name = c.name;
        form.urlString = c.url;
        EXPECT_EQ(isValid(form), c.valid);
    }
    EXPECT_FALSE(isValid(SiteEditForm()));
}

TEST_F(SiteEditFormTest, NewSiteOrderFollowsItsGroupAndTextsAreStoredAsTyped)
{
    SiteGroup& empty = group(u"Vide"_s, 1);
    SiteGroup& full = group(u"Plein"_s, 0);
    // Two sites at orders 0 and 3 in the full group mean a new site there gets 4, one past the
    // highest; the empty group and no group both give 0.
    for (qint64 order : {0, 3}) {
        Site& sibling = fixture.site(u"https://s.org"_s);
        sibling.group = &full;
        sibling.order = order;
    }
    const QList<SiteGroup*> groups{&full, &empty};

    // With no default passed, the group with the lowest order is chosen; an empty group list gives
    // null.
    EXPECT_EQ(loadSiteEditForm(nullptr, nullptr, groups).groupRef, &full) << "the lowest order is preselected";
    EXPECT_EQ(loadSiteEditForm(nullptr, &empty, groups).groupRef, &empty);
    EXPECT_EQ(loadSiteEditForm(nullptr, nullptr, {}).groupRef, nullptr);

    const struct
    {
        SiteGroup* group;
        qint64 order;
    } cases[] = {{&full, 4}, {&empty, 0}, {nullptr, 0}};
    // The name and notes keep their spaces and newline, and each save commits, so no changes are
    // left pending afterwards.
    for (const auto& c : cases) {
        SiteEditForm form = validForm();
        form.name = u" Blog "_s;
        form.groupRef = c.group;
        form.notes = u"  note\n"_s;
        Site* created = saveSiteEditForm(form, nullptr, fixture.context(), {});
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->order, c.order);
        EXPECT_EQ(created->group, c.group);
        EXPECT_EQ(created->name, u" Blog "_s);
        EXPECT_EQ(created->notes, u"  note\n"_s);
        EXPECT_TRUE(created->isAlive());
    }
    EXPECT_FALSE(fixture.context().hasChanges()) << "saved";
}

TEST_F(SiteEditFormTest, EditingCopiesBackAndKeepsOrderAndFormerPropertyName)
{
    SiteGroup& first = group(u"A"_s, 0);
    SiteGroup& second = group(u"B"_s, 1);
    Site& site = fixture.site();
    site.group = &first;
    site.order = 7;
    site.gaProperty = u"properties/1"_s;
    site.gaPropertyName = u"Ancienne"_s;
    site.expectedCode = 301;
    site.contentKindRaw = 2;
    ASSERT_TRUE(fixture.context().save().ok());

    // An existing site keeps its own group; the default group passed in is ignored.
    SiteEditForm form = loadSiteEditForm(&site, &second, {&first, &second});
    EXPECT_EQ(form.groupRef, &first) << "the default group is for new sites";
    EXPECT_EQ(form.expectedCode, 301);
    EXPECT_EQ(form.contentKindRaw, 2);
    form.groupRef = &second;
    form.gaProperty = QString(); // "Aucune"
    // Clearing the property keeps the former name "Ancienne", and moving the site to another group
    // leaves its order at 7.
    saveSiteEditForm(form, &site, fixture.context(), {{u"properties/1"_s, u"Blog"_s}});
    EXPECT_EQ(site.group, &second);
    EXPECT_EQ(site.order, 7);
    EXPECT_EQ(site.gaProperty, QString());
    EXPECT_EQ(site.gaPropertyName, u"Ancienne"_s);

    form.gaProperty = u"properties/2"_s;
    // A property found in the supplied list takes that entry's name; a new site whose property is
    // not listed gets an empty name.
    saveSiteEditForm(form, &site, fixture.context(), {{u"properties/1"_s, u"Blog"_s}, {u"properties/2"_s, u"Shop"_s}});
    EXPECT_EQ(site.gaPropertyName, u"Shop"_s);
    SiteEditForm fresh = validForm();
    fresh.gaProperty = u"properties/9"_s;
    EXPECT_EQ(saveSiteEditForm(fresh, nullptr, fixture.context(), {})->gaPropertyName, QString());
}

TEST_F(SiteEditFormTest, ApplicationPasswordLivesInTheKeychainUnderTheHost)
{
    SiteEditForm form = validForm();
    // Spaces and the newline are trimmed before storing, and the key uses the host of the address,
    // x.org.
    form.wpPassword = u"  s3cret\n"_s;
    Site* site = saveSiteEditForm(form, nullptr, fixture.context(), {});
    EXPECT_EQ(keychain.load(u"wp.pass.x.org"_s), QByteArray("s3cret"));
    EXPECT_EQ(loadSiteEditForm(site, nullptr, {}).wpPassword, u"s3cret"_s);

    // A field that is only whitespace leaves the stored password untouched.
    form.wpPassword = u" \n"_s;
    saveSiteEditForm(form, site, fixture.context(), {});
    EXPECT_EQ(keychain.load(u"wp.pass.x.org"_s), QByteArray("s3cret")) << "an empty field keeps it";

    SiteEditForm moved = loadSiteEditForm(site, nullptr, {});
    // Moving the site to y.org copies the password to the new host's key and leaves the old key in
    // place.
    moved.urlString = u"https://y.org"_s;
    saveSiteEditForm(moved, site, fixture.context(), {});
    EXPECT_EQ(keychain.load(u"wp.pass.y.org"_s), QByteArray("s3cret"));
    EXPECT_EQ(keychain.load(u"wp.pass.x.org"_s), QByteArray("s3cret")) << "the old host keeps its item";

    // Bytes that are not valid UTF-8 load as an empty field instead of garbled text.
    ASSERT_TRUE(keychain.save(u"wp.pass.y.org"_s, QByteArray("\xff\xfe")).ok());
    EXPECT_EQ(loadSiteEditForm(site, nullptr, {}).wpPassword, QString()) << "not UTF-8: left empty";
}

TEST_F(SiteEditFormTest, DeleteRemovesHistoryUnlinksEntriesAndThePasswordOfAnUnusedHost)
{
    Site& doomed = fixture.site(u"https://x.org/blog"_s);
    Site& neighbour = fixture.site(u"https://x.org/shop"_s);
    Site& other = fixture.site(u"https://y.org"_s);
    Credential* entry =
        fixture.context().insert(std::make_unique<Credential>(CredentialKind::siteAccess, u"a"_s, &doomed));
    fixture.samples(doomed, 3, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(keychain.save(u"wp.pass.x.org"_s, "p").ok());
    ASSERT_TRUE(keychain.save(u"wp.pass.y.org"_s, "q").ok());

    // The credential survives with its site cleared, all samples of the site are gone, and x.org
    // keeps its password while the neighbour still uses that host.
    EXPECT_TRUE(deleteSite(doomed, fixture.context()));
    EXPECT_TRUE(doomed.isDeleted());
    EXPECT_EQ(entry->site, nullptr);
    EXPECT_TRUE(entry->isAlive());
    EXPECT_TRUE(fixture.context().fetch<CheckSample>().isEmpty());
    EXPECT_EQ(keychain.load(u"wp.pass.x.org"_s), QByteArray("p")) << "another site lives on x.org";

    EXPECT_TRUE(deleteSite(neighbour, fixture.context()));
    EXPECT_EQ(keychain.load(u"wp.pass.x.org"_s), std::nullopt);

    // When the store refuses writes, deleteSite returns false and the y.org password stays.
    fakes::refuseWrites(*fixture.store, true);
    EXPECT_FALSE(deleteSite(other, fixture.context()));
    EXPECT_EQ(keychain.load(u"wp.pass.y.org"_s), QByteArray("q")) << "kept while the delete is not saved";
}

TEST_F(SiteEditFormTest, APasswordTheKeychainRefusesLeavesTheSiteAndTheStoreAsTheyWere)
{
    SiteEditForm form = validForm();
    Site* site = saveSiteEditForm(form, nullptr, fixture.context(), {});
    ASSERT_NE(site, nullptr);
    // From here on, any keychain write fails, so saving a password must not change the site or the
    // store.
    keychain.setRefusesWrites(true);

    SiteEditForm edited = loadSiteEditForm(site, nullptr, {});
    edited.name = u"Renamed"_s;
    edited.wpPassword = u"s3cret"_s;
    EXPECT_EQ(saveSiteEditForm(edited, site, fixture.context(), {}), nullptr);
    EXPECT_EQ(site->name, u"X"_s);
    EXPECT_FALSE(fixture.context().hasChanges());

    SiteEditForm fresh = validForm(u"https://y.org"_s);
    fresh.wpPassword = u"s3cret"_s;
    // A new site whose password cannot be stored is not created at all.
    EXPECT_EQ(saveSiteEditForm(fresh, nullptr, fixture.context(), {}), nullptr);
    EXPECT_EQ(fixture.context().fetch<Site>(), QList<Site*>{site});

    // Nothing to store: the keychain is not asked, and the rest is written.
    edited.wpPassword.clear();
    EXPECT_EQ(saveSiteEditForm(edited, site, fixture.context(), {}), site);
    EXPECT_EQ(site->name, u"Renamed"_s);
}

TEST_F(SiteEditFormTest, ThePasswordOfADeletionLeftPendingGoesWithTheSaveThatWritesIt)
{
    Site& doomed = fixture.site(u"https://y.org"_s);
    Site& other = fixture.site(u"https://z.org"_s);
    ASSERT_TRUE(fixture.context().save().ok());
    ASSERT_TRUE(keychain.save(u"wp.pass.y.org"_s, "q").ok());
    // The failed delete stays pending in the context, and its password is not removed while the
    // deletion is unsaved.
    fakes::refuseWrites(*fixture.store, true);
    EXPECT_FALSE(deleteSite(doomed, fixture.context()));
    fakes::refuseWrites(*fixture.store, false);
    EXPECT_EQ(keychain.load(u"wp.pass.y.org"_s), QByteArray("q"));

    other.notes = u"edited"_s;
    // The next successful save writes the pending deletion and only then removes y.org's password.
    ASSERT_TRUE(VRN_ENREGISTRER(fixture.context()));
    EXPECT_EQ(fixture.context().fetch<Site>(), QList<Site*>{&other});
    EXPECT_EQ(keychain.load(u"wp.pass.y.org"_s), std::nullopt);
}

TEST(SiteEditFormSecretService, PasswordReachesTheDesktopKeyring)
{
    // The service of this process alone, so that test processes sharing the keyring never meet.
    SecretServiceKeychain keyring(u"com.morvesk.varnetholm.test-%1"_s.arg(QCoreApplication::applicationPid()));
    // Fails early with a hint when no Secret Service is reachable; the item is deleted and the
    // backend cleared at the end.
    ASSERT_TRUE(keyring.available().ok()) << "the Secret Service is missing (run the tests with scripts/test)";
    Keychain::setBackend(&keyring);
    SitesFixture fixture;
    SiteEditForm form;
    form.name = u"X"_s;
    form.urlString = u"https://x.org"_s;
    form.wpPassword = u"  s3cret\n"_s;
    saveSiteEditForm(form, nullptr, fixture.context(), {});
    EXPECT_EQ(keyring.load(u"wp.pass.x.org"_s), QByteArray("s3cret"));
    (void)keyring.delete_(u"wp.pass.x.org"_s);
    Keychain::setBackend(nullptr);
}

TEST(SiteEditFormChoices, ContentKindsInRawOrder)
{
    // The order of the list matches contentKindRaw, so a choice's index is the raw value that gets
    // stored.
    EXPECT_EQ(contentKindChoices(Language::fr),
              (QList<QString>{u"Détection automatique"_s, u"WordPress"_s, u"Flarum"_s, u"Aucun suivi"_s}));
    EXPECT_EQ(contentKindChoices(Language::de).last(), u"Keine Verfolgung"_s);
}
