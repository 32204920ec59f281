/*
 * Drives the site edit sheet through its widgets, found by object name, and checks what reaches
 * the model context and the keychain. Each test builds a SheetFixture, which sets the interface to
 * French, points Keychain at an in-memory keychain and resets Presenter, and restores Keychain and
 * Presenter when it is destroyed. The tests cover three cases: a new site that can be saved only
 * once its name and address are filled, cancel and delete on an existing site with the delete
 * confirmation answered through Presenter, and a keychain that refuses writes, which must leave
 * the store unchanged and the sheet open until a retry succeeds.
 */
#include "sites/detail/SiteEditView.h"

#include "SitesFixture.h"
#include "analytics/AnalyticsStore.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/SiteGroup.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A sheet over a memory store and keychain, in French.
struct SheetFixture
{
    // The language is chosen before any sheet exists because every title and label below is
    // compared in French. Resetting Presenter makes Presenter::messages() count only this test's
    // dialogs, so the test at the delete button can expect exactly two.
    SheetFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Keychain::setBackend(&keychain);
        Presenter::reset();
    }
    // The destructor body runs before the members are destroyed, so Keychain lets go of the member
    // keychain while that keychain still exists.
    ~SheetFixture()
    {
        Keychain::setBackend(nullptr);
        Presenter::reset();
    }

    MemoryKeychain keychain;
    SitesFixture fixture;
    AnalyticsStore analytics;
};

void type(QDialog& sheet, const QString& field, const QString& text)
{
    auto* edit = sheet.findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field.toStdString();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
} // namespace

// Groups are inserted out of order on purpose. Perso has order 0 and is listed first even though
// it was inserted second, so the picker opens on Perso, and index 1 then selects Clients, which
// has order 2.
TEST(SiteEditView, NewSiteIsSavedOnlyOnceValidIntoTheChosenGroup)
{
    SheetFixture sheetFixture;
    store::ModelContext& context = sheetFixture.fixture.context();
    SiteGroup* later = context.insert(std::make_unique<SiteGroup>(u"Clients"_s, 2, u"4da3ff"_s));
    SiteGroup* first = context.insert(std::make_unique<SiteGroup>(u"Perso"_s, 0, u"7c5cff"_s));
    ASSERT_TRUE(context.save().ok());

    // A null site makes this a new-site sheet: its title is Nouveau site and it has no delete
    // button.
    SiteEditView sheet(nullptr, nullptr, context, sheetFixture.analytics);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), u"Nouveau site"_s);
    EXPECT_EQ(sheet.findChild<QPushButton*>(u"deleteButton"_s), nullptr);
    auto* save = sheet.findChild<QPushButton*>(u"saveButton"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(sheet.findChild<QComboBox*>(u"groupPicker"_s)->currentText(), u"Perso"_s);
    EXPECT_EQ(sheet.findChild<QLineEdit*>(u"propertyField"_s)->placeholderText(), u"properties/123456789"_s);

    // A name alone is not enough. Save stays disabled until the address is also filled, and the
    // address is accepted with an upper-case scheme.
    type(sheet, u"nameField"_s, u" Blog "_s);
    EXPECT_FALSE(save->isEnabled()) << "the address is still https://";
    type(sheet, u"urlField"_s, u"HTTPS://x.org"_s);
    EXPECT_TRUE(save->isEnabled());
    sheet.findChild<QComboBox*>(u"groupPicker"_s)->setCurrentIndex(1);
    // Leading and trailing spaces are typed around the password. The keychain check further down
    // expects them trimmed, while the name keeps its spaces.
    type(sheet, u"wpPasswordField"_s, u" s3cret "_s);
    QTest::mouseClick(save, Qt::LeftButton);

    const QList<Site*> sites = context.fetch<Site>();
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites.first()->name, u" Blog "_s);
    EXPECT_EQ(sites.first()->group, later);
    EXPECT_NE(sites.first()->group, first);
    // Clicking save both inserts and saves the site, so no pending change is left in the context.
    EXPECT_FALSE(context.hasChanges());
    // The keychain entry is keyed by the address's host, so x.org gives wp.pass.x.org.
    EXPECT_EQ(sheetFixture.keychain.load(u"wp.pass.x.org"_s), QByteArray("s3cret"));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// Works on the fixture's saved site, whose name is X, in three separate sheets. The first cancels
// edits, the second clears the analytics property, and the third answers the delete confirmation
// twice.
TEST(SiteEditView, CancelWritesNothingAndDeleteAsksFirst)
{
    SheetFixture sheetFixture;
    store::ModelContext& context = sheetFixture.fixture.context();
    Site& site = sheetFixture.fixture.site();
    // The stored property name Ancienne differs from the name the analytics store reports for the
    // same property, Blog. The picker is expected to show the analytics name.
    site.gaProperty = u"properties/1"_s;
    site.gaPropertyName = u"Ancienne"_s;
    ASSERT_TRUE(context.save().ok());
    sheetFixture.analytics.setProperties({{u"properties/1"_s, u"Blog"_s}, {u"properties/2"_s, u"Shop"_s}});

    {
        SiteEditView sheet(&site, nullptr, context, sheetFixture.analytics);
        sheet.show();
        EXPECT_EQ(sheet.windowTitle(), u"Modifier"_s);
        EXPECT_EQ(sheet.findChild<QComboBox*>(u"propertyPicker"_s)->currentText(), u"Blog"_s);
        type(sheet, u"nameField"_s, u"Autre"_s);
        type(sheet, u"wpPasswordField"_s, u"secret"_s);
        // Cancel must not touch the site or the keychain, even after the name and password fields
        // were edited.
        QTest::mouseClick(sheet.findChild<QPushButton*>(u"cancelButton"_s), Qt::LeftButton);
        EXPECT_EQ(site.name, u"X"_s);
        EXPECT_FALSE(context.hasChanges());
        // valueOr({}) turns a failed listing into an empty list, so this checks only that no
        // account was written.
        EXPECT_TRUE(sheetFixture.keychain.tousLesComptes().valueOr({}).isEmpty());
    }
    {
        SiteEditView sheet(&site, nullptr, context, sheetFixture.analytics);
        sheet.show();
        sheet.findChild<QComboBox*>(u"propertyPicker"_s)->setCurrentIndex(0); // "Aucune"
        QTest::mouseClick(sheet.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
        // Choosing the empty entry clears the property id but leaves the stored property name as
        // it was.
        EXPECT_EQ(site.gaProperty, QString());
        EXPECT_EQ(site.gaPropertyName, u"Ancienne"_s);
    }
    {
        SiteEditView sheet(&site, nullptr, context, sheetFixture.analytics);
        sheet.show();
        // A null choice stands for a dismissed confirmation, so the site must survive the first
        // click.
        Presenter::setNextChoice(std::nullopt);
        QTest::mouseClick(sheet.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
        EXPECT_TRUE(site.isAlive());
        // Choice 0 picks the only action, Supprimer. The site is deleted and saved at once, which
        // leaves no pending change.
        Presenter::setNextChoice(0);
        QTest::mouseClick(sheet.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
        EXPECT_TRUE(site.isDeleted());
        EXPECT_FALSE(context.hasChanges());
        ASSERT_EQ(Presenter::messages().size(), 2);
        EXPECT_EQ(Presenter::messages().last().title, u"Supprimer ce site et tout son historique ?"_s);
        EXPECT_EQ(Presenter::messages().last().actions, QStringList{u"Supprimer"_s});
    }
}

// A keychain that refuses writes must block the whole save: no site is inserted, the refusal label
// appears, and the sheet stays open. Once writes are accepted again, the same save button finishes
// the job.
TEST(SiteEditView, AnApplicationPasswordTheKeychainRefusesKeepsTheSheetOpenAndWritesNothing)
{
    SheetFixture sheetFixture;
    store::ModelContext& context = sheetFixture.fixture.context();
    sheetFixture.keychain.setRefusesWrites(true);
    SiteEditView sheet(nullptr, nullptr, context, sheetFixture.analytics);
    sheet.show();
    auto* refusal = sheet.findChild<QLabel*>(u"keychainRefusalLabel"_s);
    ASSERT_NE(refusal, nullptr);
    // The refusal label exists from the start but stays hidden until a write is refused.
    EXPECT_TRUE(refusal->isHidden());
    type(sheet, u"nameField"_s, u"Blog"_s);
    type(sheet, u"urlField"_s, u"https://x.org"_s);
    type(sheet, u"wpPasswordField"_s, u"s3cret"_s);
    QTest::mouseClick(sheet.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);

    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(refusal->isHidden());
    EXPECT_EQ(refusal->text(),
              u"Le trousseau n'a pas accepté « Mot de passe d'application » : il est indisponible ou a refusé "
              "l'écriture. Rien n'a été enregistré."_s);
    // The site and its password are saved together or not at all, so a refused password also
    // leaves no site.
    EXPECT_TRUE(context.fetch<Site>().isEmpty()) << "no site without the password typed for it";
    EXPECT_FALSE(context.hasChanges());

    // The fields keep their typed values, so a second click retries with the same password.
    sheetFixture.keychain.setRefusesWrites(false);
    QTest::mouseClick(sheet.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(context.fetch<Site>().size(), 1);
    EXPECT_EQ(sheetFixture.keychain.load(u"wp.pass.x.org"_s), QByteArray("s3cret"));
}
