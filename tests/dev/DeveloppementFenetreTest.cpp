/*
 * Drives the whole split window with the services the app registers, from selecting the
 * Development sidebar row down to raising the add-site sheet through the state flag. One domain is
 * saved before the window is built, so the overview has exactly one card to click and the sheet
 * has one domain to preselect. The detail stack is checked for depth and destination after each
 * step, and closing the sheet must clear its flag again.
 */
#include "app/AppServices.h"
#include "app/navigation/DetailStack.h"
#include "app/navigation/SplitRoot.h"
#include "dev/DevDomaine.h"
#include "dev/ecrans/DeveloppementView.h"
#include "dev/ecrans/FeuilleAjoutSiteDev.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The main window with the services the app registers: the Development row shows the overview, a card opens
// its domain one level deeper, and the add flag of the sidebar opens the add-site sheet.
TEST(DeveloppementFenetre, TheDevelopmentRowOpensThePageAndTheAddFlagTheSheet)
{
    // French is fixed so that any text the window builds does not depend on the machine's
    // language.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    std::unique_ptr<store::Store> base = fakes::openMemoryStore();
    base->mainContext().insert(std::make_unique<DevDomaine>(u"a.fr"_s, QString(), 0));
    // The domain is saved before the window exists, so the page reads it when first built.
    ASSERT_TRUE(base->mainContext().save().ok());
    RecordingMonitor monitor;
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore boites{badge};
    const AppServices services = appServices();
    SplitRoot root(services, PageArguments{base->mainContext(), monitor, {}}, boites);
    root.resize(1100, 700);
    root.show();

    root.state().setSelection(SidebarItem::developpement());
    EXPECT_EQ(root.detail()->currentDestination(), Destination(Destination::DeveloppementView{}));
    auto* page = qobject_cast<DeveloppementView*>(root.detail()->currentPage());
    ASSERT_NE(page, nullptr);
    auto* carte = page->findChild<QAbstractButton*>(u"carteDomaine"_s);
    ASSERT_NE(carte, nullptr);
    carte->click();
    // Depth 2 means the overview stays below the domain page that the click pushed.
    EXPECT_EQ(root.detail()->depth(), 2);
    EXPECT_EQ(root.detail()->currentDestination(), Destination(Destination::DeveloppementView{u"a.fr"_s}));
    EXPECT_NE(qobject_cast<DeveloppementView*>(root.detail()->currentPage()), nullptr);

    root.state().setFlag(SplitRootState::Flag::ajoutSiteDev, true);
    auto* feuille = qobject_cast<FeuilleAjoutSiteDev*>(root.feuille(SplitRootState::Flag::ajoutSiteDev));
    ASSERT_NE(feuille, nullptr);
    EXPECT_TRUE(feuille->isVisible());
    // With a single domain in the store, the sheet preselects it.
    EXPECT_EQ(feuille->form().domaine, u"a.fr"_s);

    // Screenshots are written only when the screenshots environment variable names a folder.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        feuille->grab().save(QDir(shots).filePath(u"ajout-site-dev.png"_s));
    }
    feuille->reject();
    // Runs the pending deleteLater deletions so the rejected sheet is fully gone before the flag
    // is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root.state().flag(SplitRootState::Flag::ajoutSiteDev));
}
