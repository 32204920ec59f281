/*
 * Tests the root view, which hosts the split window content and its launch tasks and rebuilds them
 * when the raw language choice changes. The fixture replaces each launch task with a coroutine
 * that checks it got the store's main context and logs its name. The mailbox refresh also records
 * the e-mail credentials it receives, and the console task can be held on a Gate until the test
 * opens it. Tests show the view, wait for the launch counter and compare the log with launchOrder.
 * After a language switch they flush deferred deletes, then check the fresh content, its sidebar
 * titles, selection and first-run sheet.
 */
#include "app/window/RootView.h"

#include "app/navigation/DetailStack.h"
#include "app/navigation/SplitRoot.h"
#include "app/startup/TachesDeLancement.h"
#include "fakes/AppPrinters.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace
{
// Holds a launch task back until the test opens it.
class Gate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Every coroutine waiting on the gate resumes when this is emitted.
    void opened();
};

// The name is logged at once; with a gate the coroutine suspends until opened and then logs name
// plus done, so the log shows both start and finish order. The log must outlive any suspended
// task.
QCoro::Task<> recordThenWait(QStringList* log, QString name, Gate* gate)
{
    log->append(name);
    if (gate) {
        co_await qCoro(gate, &Gate::opened);
        log->append(name + QStringLiteral(" done"));
    }
}

// The fallback string covers a value outside the listed cases.
const char* taskName(LaunchTask task)
{
    switch (task) {
    case LaunchTask::chargerResume:
        return "chargerResume";
    case LaunchTask::replanifierEcheances:
        return "replanifierEcheances";
    case LaunchTask::rafraichirBoites:
        return "rafraichirBoites";
    case LaunchTask::lancerSauvegardesCpanel:
        return "lancerSauvegardesCpanel";
    }
    return "?";
}

struct RootFixture
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppServices services;
    QStringList log;
    QList<QList<Credential*>> emails;
    Gate gate;

    // When holdConsole is true, only chargerResume is held on the gate; the other three tasks
    // finish immediately.
    explicit RootFixture(bool holdConsole = false)
    {
        for (const LaunchTask task : launchOrder) {
            Gate* held = holdConsole && task == LaunchTask::chargerResume ? &gate : nullptr;
            // The task captures this, so the fixture must outlive every task it starts, including
            // ones left suspended by an old build.
            services.launchTasks[task] = [this, task, held](LaunchArguments arguments) {
                EXPECT_EQ(arguments.context, &store->mainContext());
                if (task == LaunchTask::rafraichirBoites) {
                    // Only the mailbox refresh records the e-mail credentials it was given, one
                    // list per run.
                    emails.append(arguments.fichesEmail);
                }
                return recordThenWait(&log, QString::fromLatin1(taskName(task)), held);
            };
        }
    }

    PageArguments arguments()
    {
        return {store->mainContext(), monitor, {}};
    }
};

// The log expected from one full run, with each task named once in launchOrder.
QStringList launchNames()
{
    QStringList names;
    for (const LaunchTask task : launchOrder) {
        names.append(QString::fromLatin1(taskName(task)));
    }
    return names;
}

QStringList sidebarTitles(const SplitRoot& root)
{
    // If the sidebar list is missing, the loop guard yields an empty list instead of dereferencing
    // null.
    const auto* list = root.findChild<QListWidget*>(QStringLiteral("sidebarList"));
    QStringList titles;
    for (int i = 0; list && i < list->count(); ++i) {
        titles.append(list->item(i)->text());
    }
    return titles;
}

// processEvents does not deliver deleteLater's DeferredDelete events, so they are sent first to
// destroy the old content, then remaining events are processed.
void settleRebuild()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
} // namespace

TEST(RootView, LaunchTasksRunInOrderOnceTheContentAppears)
{
    RootFixture fixture;
    store::ModelContext& context = fixture.store->mainContext();
    // One e-mail credential among three kinds; the test expects only it to be handed to the
    // mailbox refresh.
    Credential* email =
        context.insert(std::make_unique<Credential>(CredentialKind::email, QStringLiteral("m"), nullptr));
    context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("a"), nullptr));
    context.insert(std::make_unique<Credential>(CredentialKind::database, QStringLiteral("d"), nullptr));

    RootView root(AppSettings::shared(), fixture.services, fixture.arguments());
    EXPECT_TRUE(fixture.log.isEmpty()); // nothing before the content appears
    root.show();
    // qWaitFor keeps processing events while polling, letting the launch coroutines run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.splitRoot()->tachesDeLancement().lancements() == 1; }));
    EXPECT_EQ(fixture.log, launchNames());
    EXPECT_EQ(fixture.emails, QList<QList<Credential*>>{QList<Credential*>{email}});
    // All four tasks finished, since no gate holds any of them.
    EXPECT_EQ(root.splitRoot()->tachesDeLancement().tachesTerminees(), 4);
    EXPECT_FALSE(root.splitRoot()->tachesDeLancement().accueil()); // an e-mail entry keeps the sheet shut
}

TEST(RootView, ALanguageChangeRebuildsTheWindowAndRunsTheLaunchTasksAgain)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    // The console task is held, so one task is still pending across the rebuild.
    RootFixture fixture(true);
    RootView root(AppSettings::shared(), fixture.services, fixture.arguments());
    root.show();
    // All four names logged means every task started, though chargerResume still waits on the
    // gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.log.size() == 4; }));
    QPointer<SplitRoot> old = root.splitRoot();
    QPointer<TachesDeLancement> oldTasks = &old->tachesDeLancement();
    EXPECT_EQ(sidebarTitles(*old).constFirst(), QStringLiteral("Tableau de bord"));
    // A non-default selection, so the test can show it does not survive the rebuild.
    old->state().setSelection(SidebarItem::section(AppSection::vault));

    AppSettings::shared().setLanguageChoice(QStringLiteral("es"));
    settleRebuild();
    // One language change means one rebuild, so the generation goes from 1 to 2.
    EXPECT_EQ(root.generation(), 2);
    // The old split content and its launch tasks are both destroyed by the rebuild.
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldTasks.isNull());
    SplitRoot* fresh = root.splitRoot();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    // The fresh content starts on the dashboard, not on the vault chosen before.
    EXPECT_EQ(fresh->state().selection(), SidebarItem::section(AppSection::dashboard));
    EXPECT_EQ(sidebarTitles(*fresh),
              (QStringList{QStringLiteral("Panel de control"),
                           QStringLiteral("Sitios"),
                           QStringLiteral("Apps de Xcode"),
                           QStringLiteral("Caja fuerte"),
                           QStringLiteral("Analítica")}));
    EXPECT_EQ(fresh->detail()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("Panel de control"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->tachesDeLancement().lancements() == 1; }));
    // The second build runs every task again, in the same order, for eight names in all.
    EXPECT_EQ(fixture.log, launchNames() + launchNames());
    EXPECT_EQ(fresh->tachesDeLancement().tachesTerminees(), 3); // the console task still waits

    // Both console tasks finish now: the old one comes back to nothing, the new one to its own content.
    Q_EMIT fixture.gate.opened();
    QCoreApplication::processEvents();
    // mid(8) skips the eight start names; the old and the new console task both resume from the
    // same gate signal.
    EXPECT_EQ(fixture.log.mid(8),
              (QStringList{QStringLiteral("chargerResume done"), QStringLiteral("chargerResume done")}));
    // Only the new build's counter reaches four; the old tasks have no content left to report to.
    EXPECT_EQ(fresh->tachesDeLancement().tachesTerminees(), 4);
}

TEST(RootView, OnlyAChangeOfTheRawLanguageChoiceRebuilds)
{
    const struct
    {
        QString from;
        QString to;
        bool rebuilds;
    } cases[] = {
        {QStringLiteral("auto"), QStringLiteral("fr"), true}, // even when both read French
        {QStringLiteral("fr"), QStringLiteral("auto"), true},
        {QStringLiteral("en"), QStringLiteral("de"), true},
        {QStringLiteral("de"), QStringLiteral("de"), false},
    };
    // LANGUAGE set to fr makes auto read as French, so the first case shows a rebuild even when
    // the displayed language stays the same.
    qputenv("LANGUAGE", "fr");
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + QStringLiteral(" -> ") + c.to).toStdString());
        AppSettings::shared().setLanguageChoice(c.from);
        // A fresh fixture and root view per case, so each starts at generation 1.
        RootFixture fixture;
        RootView root(AppSettings::shared(), fixture.services, fixture.arguments());
        AppSettings::shared().setLanguageChoice(c.to);
        // The rebuild is counted synchronously by setLanguageChoice, before any events are
        // processed.
        EXPECT_EQ(root.generation(), c.rebuilds ? 2 : 1);
        // Changing the refresh interval and the appearance must not rebuild, so the generation is
        // unchanged.
        AppSettings::shared().setRefreshMinutes(AppSettings::shared().refreshMinutes() + 1);
        AppSettings::shared().setApparenceChoix(QStringLiteral("sombre"));
        EXPECT_EQ(root.generation(), c.rebuilds ? 2 : 1);
        // Deletes this case's discarded content before the next case builds its own.
        settleRebuild();
    }
}

TEST(RootView, TheFirstRunSheetClosesWithItsContentAndOpensAgainAfterARebuild)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    RootFixture fixture;
    QStringList sheetLanguages;
    // The factory records the language current when each sheet is made and parents the sheet to
    // the given widget.
    fixture.services.makeOnboarding = [&sheetLanguages](store::ModelContext&, QWidget* parent) {
        sheetLanguages.append(AppSettings::shared().languageChoice());
        auto* sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("onboardingSheet"));
        return sheet;
    };
    RootView root(AppSettings::shared(), fixture.services, fixture.arguments());
    root.show();
    // The first-run sheet shows because no e-mail credential exists in this store.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.splitRoot()->tachesDeLancement().accueil(); }));
    QPointer<QDialog> first = root.splitRoot()->tachesDeLancement().feuilleAccueil();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());

    first->reject(); // dismissed without creating anything
    // Dismissing the sheet clears the accueil flag for this build.
    EXPECT_FALSE(root.splitRoot()->tachesDeLancement().accueil());

    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    settleRebuild();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.splitRoot()->tachesDeLancement().accueil(); }));
    QPointer<QDialog> second = root.splitRoot()->tachesDeLancement().feuilleAccueil();
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    // Each build creates its own sheet, in the language current at that moment: fr, then de.
    EXPECT_EQ(sheetLanguages, (QStringList{QStringLiteral("fr"), QStringLiteral("de")}));

    // An open sheet goes with the content it belongs to.
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    settleRebuild();
    // The sheet is destroyed along with the content it belongs to.
    EXPECT_TRUE(second.isNull());
}

#include "RootViewTest.moc"
