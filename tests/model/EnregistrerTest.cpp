/*
 * Tests the save helper enregistrer and the shared error record EtatBase that it reports into. A
 * save with no pending changes returns true and leaves the record alone. A refused write returns
 * false, logs one critical line under the "base" category and keeps the pending changes. The
 * record only shows a failure, or is cleared after a success, once the event loop turns. Each test
 * first clears the shared record, then counts change notifications from its four observable fields
 * with QSignalSpy. The last test checks that the VRN_ENREGISTRER macro names its own call site,
 * and that identifiantFichier cuts a path down to the part below a src or tests folder.
 */
#include "model/Enregistrer.h"

#include "app/startup/AppSchema.h"
#include "fakes/LogRecorder.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/EtatBase.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Each test runs in a process of its own; starting clear keeps a test right when run with others too.
void startClear()
{
    // reussite empties message, origin and date and sets the count to 0; on a record that is
    // already clear it emits nothing, so calling it here costs a lone test nothing.
    EtatBase::shared().reussite();
}

// enregistrer queues its update of EtatBase instead of making it during the call, so a test must
// run this before reading the record.
void turnEventLoop()
{
    QCoreApplication::processEvents();
}

// One spy per observable field of EtatBase.
struct EtatSpies
{
    QSignalSpy erreur{&EtatBase::shared(), &EtatBase::derniereErreurChanged};
    QSignalSpy origine{&EtatBase::shared(), &EtatBase::origineChanged};
    QSignalSpy date{&EtatBase::shared(), &EtatBase::dateErreurChanged};
    QSignalSpy echecs{&EtatBase::shared(), &EtatBase::echecsChanged};

    // Zero means that none of the four fields notified.
    qsizetype total() const
    {
        return erreur.size() + origine.size() + date.size() + echecs.size();
    }
};
} // namespace

TEST(Enregistrer, NothingToSaveIsASuccessThatTouchesNothing)
{
    startClear();
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    // An earlier failure is put on record so that the test can show an empty save neither clears
    // it nor emits anything: the count stays 1 and no spy fires.
    EtatBase::shared().signaler(QStringLiteral("earlier"), QStringLiteral("a.cpp:1"));
    const EtatSpies spies;
    const LogRecorder log;
    // The context has nothing pending, so there is nothing to write, and the call still reports
    // success.
    EXPECT_TRUE(enregistrer(store->mainContext(), QStringLiteral("x.cpp"), 7));
    turnEventLoop();
    EXPECT_TRUE(log.messages(QStringLiteral("base")).isEmpty());
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(EtatBase::shared().derniereErreur(), QStringLiteral("earlier")); // a banner already shown stays
    EXPECT_EQ(EtatBase::shared().echecs(), 1);
}

TEST(Enregistrer, RefusedSaveIsLoggedKeptAndRecordedOnceTheLoopTurns)
{
    startClear();
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    // A pending insert gives the save something to write, so the refusal set up below is really
    // reached.
    SiteGroup* group = context.insert(std::make_unique<SiteGroup>(QStringLiteral("g"), 0, QStringLiteral("7c5cff")));
    fakes::refuseWrites(*store, true);
    const LogRecorder log;
    const QDateTime before = QDateTime::currentDateTimeUtc();

    EXPECT_FALSE(enregistrer(context, QStringLiteral("sites/SiteEditor.cpp"), 42));
    const QStringList lines = log.messages(QStringLiteral("base"));
    ASSERT_EQ(lines.size(), 1);
    // The origin is the file and line passed in, joined by a colon, followed by the store's own
    // error text.
    EXPECT_EQ(lines[0],
              QStringLiteral("Enregistrement refusé (sites/SiteEditor.cpp:42) : attempt to write a readonly database"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
    // The refused insert stays pending so that a later successful save can write it.
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(EtatBase::shared().echecs(), 0); // not inside the call
    EXPECT_FALSE(EtatBase::shared().derniereErreur().has_value());

    turnEventLoop();
    // After the loop turns, the record holds the store's message, the call site as origin, a UTC
    // date taken between before and now, and a count of 1.
    EXPECT_EQ(EtatBase::shared().derniereErreur(), QStringLiteral("attempt to write a readonly database"));
    EXPECT_EQ(EtatBase::shared().origine(), QStringLiteral("sites/SiteEditor.cpp:42"));
    ASSERT_TRUE(EtatBase::shared().dateErreur().has_value());
    EXPECT_GE(*EtatBase::shared().dateErreur(), before);
    EXPECT_LE(*EtatBase::shared().dateErreur(), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(EtatBase::shared().echecs(), 1);

    // A second refusal counts 2 and holds the newer origin.
    EXPECT_FALSE(enregistrer(context, QStringLiteral("vault/Vault.cpp"), 9));
    turnEventLoop();
    EXPECT_EQ(EtatBase::shared().echecs(), 2);
    EXPECT_EQ(EtatBase::shared().origine(), QStringLiteral("vault/Vault.cpp:9"));

    // The next successful save writes what was kept and clears the whole record, after the loop turns.
    fakes::refuseWrites(*store, false);
    const EtatSpies spies;
    EXPECT_TRUE(enregistrer(context, QStringLiteral("sites/SiteEditor.cpp"), 43));
    // Clearing is deferred just like recording, so the count still reads 2 right after a
    // successful call.
    EXPECT_EQ(EtatBase::shared().echecs(), 2);
    turnEventLoop();
    EXPECT_FALSE(EtatBase::shared().derniereErreur().has_value());
    EXPECT_FALSE(EtatBase::shared().origine().has_value());
    EXPECT_FALSE(EtatBase::shared().dateErreur().has_value());
    EXPECT_EQ(EtatBase::shared().echecs(), 0);
    // Going from a failure back to clear changes every field once, so each spy counts exactly 1.
    EXPECT_EQ(spies.erreur.size(), 1);
    EXPECT_EQ(spies.origine.size(), 1);
    EXPECT_EQ(spies.date.size(), 1);
    EXPECT_EQ(spies.echecs.size(), 1);
    EXPECT_FALSE(context.hasChanges());
    // A row with the group's key proves that the insert kept since the refusals was written by
    // this save.
    auto rows = store->select(QStringLiteral("SELECT ZNAME FROM ZSITEGROUP WHERE Z_PK = ?"), {group->persistentId()});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    // Only the two refusals were logged; the successful save adds no line under "base".
    EXPECT_EQ(log.messages(QStringLiteral("base")).size(), 2);
}

// A success while the record is already clear changes no value, so no spy fires and the count
// stays 0.
TEST(Enregistrer, SuccessWhileClearNotifiesNobody)
{
    startClear();
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    store->mainContext().insert(std::make_unique<SiteGroup>(QStringLiteral("g"), 0, QStringLiteral("7c5cff")));
    const EtatSpies spies;
    EXPECT_TRUE(enregistrer(store->mainContext(), QStringLiteral("x.cpp"), 1));
    turnEventLoop();
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(EtatBase::shared().echecs(), 0);
}

TEST(EtatBase, FieldsNotifyOnlyWhenTheirValueChanges)
{
    startClear();
    EtatBase& etat = EtatBase::shared();
    etat.signaler(QStringLiteral("disk full"), QStringLiteral("a.cpp:1"));
    const EtatSpies spies;
    // The same message and origin again: only the date and the count change.
    etat.signaler(QStringLiteral("disk full"), QStringLiteral("a.cpp:1"));
    EXPECT_EQ(spies.erreur.size(), 0);
    EXPECT_EQ(spies.origine.size(), 0);
    // The count goes from 1 to 2, and that is the only notifying field the spies see besides the
    // date.
    EXPECT_EQ(spies.echecs.size(), 1);
    EXPECT_EQ(etat.echecs(), 2);
    etat.reussite();
    etat.reussite(); // already clear: nothing
    EXPECT_EQ(spies.erreur.size(), 1);
    // The echecs spy counts one change from the repeated signaler and one from the first reussite;
    // the second reussite adds nothing.
    EXPECT_EQ(spies.echecs.size(), 2);
    EXPECT_EQ(etat.echecs(), 0);
}

TEST(Enregistrer, MacroNamesTheCallSiteBelowTheSourceFolder)
{
    startClear();
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    store->mainContext().insert(std::make_unique<SiteGroup>(QStringLiteral("g"), 0, QStringLiteral("7c5cff")));
    fakes::refuseWrites(*store, true);
    const LogRecorder log;
    // The expected line is the one holding the macro call, which is the site the macro must
    // record.
    const int line = __LINE__ + 1;
    EXPECT_FALSE(VRN_ENREGISTRER(store->mainContext()));
    ASSERT_EQ(log.messages(QStringLiteral("base")).size(), 1);
    EXPECT_TRUE(log.messages(QStringLiteral("base"))[0].startsWith(
        QStringLiteral("Enregistrement refusé (model/EnregistrerTest.cpp:%1) : ").arg(line)))
        << log.messages(QStringLiteral("base"))[0].toStdString();

    // Each pair maps a full path to the identifier expected for it; a bare file name with no
    // folder comes back unchanged.
    const std::pair<const char*, const char*> paths[] = {
        {"/home/ana/src/varnetholm/src/monitor/Monitor.cpp", "monitor/Monitor.cpp"},
        {"/build/varnetholm/tests/model/EnregistrerTest.cpp", "model/EnregistrerTest.cpp"},
        {"Loose.cpp", "Loose.cpp"},
    };
    for (const auto& [path, expected] : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(identifiantFichier(path), QString::fromUtf8(expected));
    }
}
