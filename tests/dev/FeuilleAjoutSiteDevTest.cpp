/*
 * Tests the add-site sheet against an in-memory store: how the domain picker is built, creating a
 * domain from the new-domain field, the order given to new domains and sites, when Save is
 * enabled, and what Cancel and a refused write leave behind. The fixture types into fields and
 * picks entries by object name, and counts the context's changed signals around a Save click to
 * tell whether a save wrote anything. The sheet also picks up domains saved elsewhere while it is
 * open.
 */
#include "dev/ecrans/FeuilleAjoutSiteDev.h"

#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
class FeuilleAjoutSiteDevTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    DevDomaine* domaine(const QString& nom, qint64 ordre)
    {
        return context().insert(std::make_unique<DevDomaine>(nom, QString(), ordre));
    }
    DevSite* site(const QString& domaine, qint64 ordre)
    {
        return context().insert(
            std::make_unique<DevSite>(u"s"_s, QString(), domaine, EtatChantier::termine, QString(), ordre));
    }
    void enregistrerTout()
    {
        ASSERT_TRUE(context().save().ok());
    }
    FeuilleAjoutSiteDev& ouvrir()
    {
        m_feuille = std::make_unique<FeuilleAjoutSiteDev>(context());
        m_feuille->show();
        return *m_feuille;
    }
    template <typename W>
    W* child(const char* name)
    {
        return m_feuille->findChild<W*>(QString::fromLatin1(name));
    }
    void taper(const char* champ, const QString& texte)
    {
        QLineEdit* edit = child<QLineEdit>(champ);
        edit->clear();
        QTest::keyClicks(edit, texte);
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so it
    // is emitted by hand to act as a real pick.
    void choisir(const QString& valeur)
    {
        QComboBox* picker = child<QComboBox>("domainePicker");
        const int index = picker->findData(valeur);
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
    /// Clicks Save and reports how many saves wrote something.
    int cliquerEnregistrer()
    {
        QSignalSpy saves(&context(), &store::ModelContext::changed);
        QTest::mouseClick(child<QPushButton>("enregistrerButton"), Qt::LeftButton);
        return int(saves.count());
    }
    store::ModelContext& context()
    {
        return m_store->mainContext();
    }
    // Filters on the exact domain name, so sites filed under a name differing only in case are
    // left out.
    QList<DevSite*> sitesDe(const QString& nom)
    {
        QList<DevSite*> siens;
        for (DevSite* each : context().fetch<DevSite>()) {
            if (each->domaine == nom) {
                siens.append(each);
            }
        }
        return siens;
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    std::unique_ptr<FeuilleAjoutSiteDev> m_feuille;
};
} // namespace

TEST_F(FeuilleAjoutSiteDevTest, PickerListsDomainsByOrderThenNewAndPreselectsTheFirst)
{
    domaine(u"deux"_s, 2);
    domaine(u"zero"_s, 0);
    domaine(u"un"_s, 1);
    enregistrerTout();
    ouvrir();
    QComboBox* picker = child<QComboBox>("domainePicker");
    ASSERT_TRUE(picker->isVisible());
    QStringList entrees;
    for (int i = 0; i < picker->count(); ++i) {
        entrees.append(picker->itemText(i));
    }
    // Domains are listed by order rather than by insertion, followed by an empty-text entry and
    // then the new-domain entry.
    EXPECT_EQ(entrees, (QStringList{u"zero"_s, u"un"_s, u"deux"_s, QString(), u"Nouveau domaine…"_s}));
    // The new-domain entry carries the tag value as its data, the same value that
    // choisir(nouveauTag()) looks for.
    EXPECT_EQ(picker->itemData(4).toString(), QString(QChar(1)) + u"nouveau"_s);
    EXPECT_EQ(m_feuille->form().domaine, u"zero"_s);
    EXPECT_EQ(picker->currentText(), u"zero"_s);
    EXPECT_FALSE(child<QLineEdit>("nouveauDomaineField")->isVisible());
    EXPECT_GE(m_feuille->width(), 400);

    choisir(AjoutSiteDev::nouveauTag());
    EXPECT_TRUE(child<QLineEdit>("nouveauDomaineField")->isVisible());

    // Screenshots are written only when the screenshots environment variable names a folder.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        taper("nouveauDomaineField", u"neu.test"_s);
        taper("nomField", u"Vitrine"_s);
        QCoreApplication::processEvents();
        fakes::paintedImage(*m_feuille, Appearance::light).save(QDir(shots).filePath(u"ajout-site-clair.png"_s));
        fakes::paintedImage(*m_feuille, Appearance::dark).save(QDir(shots).filePath(u"ajout-site-sombre.png"_s));
    }
}

TEST_F(FeuilleAjoutSiteDevTest, WithoutDomainsTheFieldCreatesTheFirstDomainAndSite)
{
    ouvrir();
    EXPECT_FALSE(child<QComboBox>("domainePicker")->isVisible());
    EXPECT_TRUE(child<QLineEdit>("nouveauDomaineField")->isVisible());
    EXPECT_EQ(child<QLineEdit>("nouveauDomaineField")->placeholderText(), u"example.com"_s);
    EXPECT_EQ(child<QLineEdit>("urlField")->placeholderText(), u"https://…"_s);
    // Leading and trailing spaces are trimmed and the case is kept, so the domain is stored as
    // "Neu.Test".
    taper("nouveauDomaineField", u"  Neu.Test "_s);
    taper("nomField", u"Vitrine"_s);
    taper("urlField", u"vitrine.neu.test"_s);
    // One save that wrote both records; afterwards the sheet is closed and no changes are pending.
    EXPECT_EQ(cliquerEnregistrer(), 1);
    EXPECT_FALSE(m_feuille->isVisible());
    EXPECT_FALSE(context().hasChanges());
    const QList<DevDomaine*> domaines = context().fetch<DevDomaine>();
    ASSERT_EQ(domaines.size(), 1);
    EXPECT_EQ(domaines[0]->nom, u"Neu.Test"_s);
    // Both the first domain and its first site take order 0, and the new site starts in state 0.
    EXPECT_EQ(domaines[0]->ordre, 0);
    const QList<DevSite*> sites = sitesDe(u"Neu.Test"_s);
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0]->nom, u"Vitrine"_s);
    EXPECT_EQ(sites[0]->url, u"vitrine.neu.test"_s);
    EXPECT_EQ(sites[0]->ordre, 0);
    EXPECT_EQ(sites[0]->etatRaw, 0);
}

TEST_F(FeuilleAjoutSiteDevTest, ANewDomainMatchingOneInAnyCaseFilesUnderTheStoredName)
{
    domaine(u"Beta"_s, 4);
    enregistrerTout();
    ouvrir();
    choisir(AjoutSiteDev::nouveauTag());
    // Spaces and a line break around it are trimmed.
    child<QLineEdit>("nouveauDomaineField")->setText(u" BETA \n"_s);
    taper("nomField", u"Blog"_s);
    cliquerEnregistrer();
    // The trimmed " BETA \n" matches the stored "Beta" regardless of case, so no second domain is
    // made and the site is filed under "Beta".
    EXPECT_EQ(context().fetch<DevDomaine>().size(), 1);
    ASSERT_EQ(sitesDe(u"Beta"_s).size(), 1);
}

TEST_F(FeuilleAjoutSiteDevTest, NewDomainOrderIsAfterTheHighest)
{
    domaine(u"a"_s, 3);
    domaine(u"b"_s, 7);
    enregistrerTout();
    ouvrir();
    choisir(AjoutSiteDev::nouveauTag());
    taper("nouveauDomaineField", u"c.fr"_s);
    taper("nomField", u"x"_s);
    cliquerEnregistrer();
    for (const DevDomaine* each : context().fetch<DevDomaine>()) {
        if (each->nom == u"c.fr"_s) {
            // The highest existing order is 7, so the new domain gets 8.
            EXPECT_EQ(each->ordre, 8);
            return;
        }
    }
    ADD_FAILURE() << "no domain c.fr";
}

// Only sites filed under exactly "Beta" count: their orders 0, 1 and 5 give 6 for the new site,
// and the site under "beta" with order 9 is ignored.
TEST_F(FeuilleAjoutSiteDevTest, SiteGoesAfterTheDomainsSitesOfTheExactName)
{
    domaine(u"beta"_s, 0);
    domaine(u"Beta"_s, 1);
    site(u"Beta"_s, 0);
    site(u"Beta"_s, 1);
    site(u"Beta"_s, 5);
    site(u"beta"_s, 9);
    enregistrerTout();
    ouvrir();
    choisir(u"Beta"_s);
    taper("nomField", u" "_s);
    // The name is not trimmed when deciding whether Save is enabled.
    EXPECT_TRUE(child<QPushButton>("enregistrerButton")->isEnabled()) << "a single space is a name";
    cliquerEnregistrer();
    qint64 plusHaut = -1;
    for (const DevSite* each : sitesDe(u"Beta"_s)) {
        if (each->nom == u" "_s) {
            plusHaut = each->ordre;
        }
    }
    EXPECT_EQ(plusHaut, 6);
}

TEST_F(FeuilleAjoutSiteDevTest, SaveIsEnabledOnlyWithADomainAndAName)
{
    domaine(u"a"_s, 0);
    enregistrerTout();
    ouvrir();
    QPushButton* enregistrer = child<QPushButton>("enregistrerButton");
    // Save is the default button, so Enter triggers it once it is enabled.
    EXPECT_TRUE(enregistrer->isDefault());
    EXPECT_FALSE(enregistrer->isEnabled()) << "no name";
    taper("nomField", u"n"_s);
    EXPECT_TRUE(enregistrer->isEnabled());
    choisir(AjoutSiteDev::nouveauTag());
    EXPECT_FALSE(enregistrer->isEnabled()) << "new domain left empty";
    taper("nouveauDomaineField", u" \t"_s);
    // A new domain made only of whitespace counts as empty.
    EXPECT_FALSE(enregistrer->isEnabled()) << "new domain blank";
    // Calling the action directly must also refuse: nothing is written and the sheet stays open.
    m_feuille->enregistrer(); // the action checks again
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(m_feuille->isVisible());
}

TEST_F(FeuilleAjoutSiteDevTest, CancelAfterTypingWritesNothing)
{
    ouvrir();
    taper("nouveauDomaineField", u"x.fr"_s);
    taper("nomField", u"n"_s);
    QSignalSpy saves(&context(), &store::ModelContext::changed);
    QTest::mouseClick(child<QPushButton>("annulerButton"), Qt::LeftButton);
    EXPECT_FALSE(m_feuille->isVisible());
    // Cancel inserts nothing, so the context has no pending changes and no record of either kind.
    EXPECT_EQ(saves.count(), 0);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(context().fetch<DevSite>().isEmpty());
    EXPECT_TRUE(context().fetch<DevDomaine>().isEmpty());
}

TEST_F(FeuilleAjoutSiteDevTest, ARefusedSaveStillClosesAndKeepsTheRecords)
{
    ouvrir();
    taper("nouveauDomaineField", u"x.fr"_s);
    taper("nomField", u"n"_s);
    // While writes are refused, the save emits no changed signal, yet the sheet closes and the
    // inserted records stay as unsaved changes in the context.
    fakes::refuseWrites(*m_store, true);
    EXPECT_EQ(cliquerEnregistrer(), 0);
    EXPECT_FALSE(m_feuille->isVisible());
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(context().fetch<DevSite>().size(), 1);
    EXPECT_EQ(context().fetch<DevDomaine>().size(), 1);
    // Writes are allowed again before the fixture is torn down.
    fakes::refuseWrites(*m_store, false);
}

TEST_F(FeuilleAjoutSiteDevTest, ADomainCreatedElsewhereShowsUpWhileOpen)
{
    ouvrir();
    EXPECT_FALSE(child<QComboBox>("domainePicker")->isVisible());
    // Saved straight to the store while the sheet is open; the picker must appear and list it
    // without reopening the sheet.
    domaine(u"neuf.fr"_s, 0);
    enregistrerTout();
    EXPECT_TRUE(child<QComboBox>("domainePicker")->isVisible());
    EXPECT_GE(child<QComboBox>("domainePicker")->findData(u"neuf.fr"_s), 0);
}
