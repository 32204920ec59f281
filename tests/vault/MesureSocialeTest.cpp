/*
 * Checks that a social measure survives a round trip through a store file on disk, that a row
 * holding only its account reads back with defaults, how the stored state number maps to an
 * account state, and that measures stay in the store after the credential they were taken for is
 * removed. Each disk test opens the store, writes and saves, lets that store go out of scope, then
 * reopens the same path. The fetch therefore reads what reached the file, not what a live context
 * still holds in memory.
 */
#include "vault/social/MesureSociale.h"

#include "app/startup/AppSchema.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Opens the store at path with the app schema. On failure it records a non-fatal failure carrying
// the store's message and returns null, so every caller must ASSERT the pointer before using it.
std::unique_ptr<store::Store> openMeasureStore(const QString& path)
{
    auto opened = store::Store::open(path, appSchema());
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}
} // namespace

TEST(MesureSociale, ARecordKeepsItsFiveValuesThroughTheStoreFile)
{
    // The temporary folder outlives both store openings below, so the second opening finds the
    // file the first one saved.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Varnetholm.store"_s);
    QDateTime taken;
    {
        auto store = openMeasureStore(path);
        ASSERT_TRUE(store);
        // The record stamps its own date when it is made. That time is kept so it can be compared
        // after reopening, to the millisecond.
        auto made = std::make_unique<MesureSociale>(u"UID-1"_s, 1234, EtatCompte::introuvable, u"HTTP 404"_s);
        taken = made->date;
        // The stamp must be within five seconds, either way, of the current UTC time.
        EXPECT_LE(qAbs(taken.secsTo(QDateTime::currentDateTimeUtc())), 5) << "dated when it is made";
        store->mainContext().insert(std::move(made));
        // Saving inside the scope is what puts the row in the file. The closing brace drops this
        // store before the path is opened again.
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    auto store = openMeasureStore(path);
    ASSERT_TRUE(store);
    const auto mesures = store->mainContext().fetch<MesureSociale>();
    ASSERT_EQ(mesures.size(), 1);
    EXPECT_EQ(mesures.first()->compteUID, u"UID-1"_s);
    EXPECT_EQ(mesures.first()->date.toMSecsSinceEpoch(), taken.toMSecsSinceEpoch());
    EXPECT_EQ(mesures.first()->abonnes, 1234);
    // The stored number 1 is the raw form of introuvable, as the mapping test below also shows.
    EXPECT_EQ(mesures.first()->etatRaw, 1);
    EXPECT_EQ(mesures.first()->etat(), EtatCompte::introuvable);
    EXPECT_EQ(mesures.first()->detail, u"HTTP 404"_s);
}

TEST(MesureSociale, ARowWrittenWithOnlyItsAccountReadsTheDefaults)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Varnetholm.store"_s);
    {
        auto store = openMeasureStore(path);
        ASSERT_TRUE(store);
        // Another program (or an older version) writing the table by hand.
        ASSERT_TRUE(store->exec(u"INSERT INTO ZMESURESOCIALE (ZCOMPTEUID) VALUES (?)"_s, {u"UID-2"_s}).ok());
    }
    // After reopening, the columns that the hand-written insert left out read back as -1
    // followers, state enLigne and an empty detail.
    auto store = openMeasureStore(path);
    ASSERT_TRUE(store);
    const auto mesures = store->mainContext().fetch<MesureSociale>();
    ASSERT_EQ(mesures.size(), 1);
    EXPECT_EQ(mesures.first()->compteUID, u"UID-2"_s);
    EXPECT_EQ(mesures.first()->abonnes, -1);
    EXPECT_EQ(mesures.first()->etat(), EtatCompte::enLigne);
    EXPECT_TRUE(mesures.first()->detail.isEmpty());
}

TEST(MesureSociale, TheStateOfAStoredNumber)
{
    // Only 0 and 1 map to named states. Any other number, above or below, falls to indetermine.
    const std::pair<qint64, EtatCompte> cases[] = {
        {0, EtatCompte::enLigne},
        {1, EtatCompte::introuvable},
        {2, EtatCompte::indetermine},
        {7, EtatCompte::indetermine},
        {-1, EtatCompte::indetermine},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw);
        MesureSociale mesure;
        mesure.etatRaw = raw;
        EXPECT_EQ(mesure.etat(), expected);
    }
    // A default-made record has the same -1 follower count as a row written with only its account,
    // raw state 0 and no account uid.
    const MesureSociale fresh;
    EXPECT_EQ(fresh.abonnes, -1);
    EXPECT_EQ(fresh.etatRaw, 0);
    EXPECT_TRUE(fresh.compteUID.isEmpty());
}

TEST(MesureSociale, DeletingAnEntryLeavesItsMeasures)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Varnetholm.store"_s);
    {
        auto store = openMeasureStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        // The context keeps the inserted entry and hands back a raw pointer to it, used here for
        // its uid.
        Credential* entry =
            context.insert(std::make_unique<Credential>(CredentialKind::social, u"Acme Instagram"_s, nullptr));
        for (int run = 0; run < 3; ++run) {
            context.insert(std::make_unique<MesureSociale>(entry->uid, 100 + run, EtatCompte::enLigne, u"Acme"_s));
        }
        ASSERT_TRUE(context.save().ok());
        // The measures are saved first. The entry is then removed and that removal is saved on its
        // own.
        context.remove(*entry);
        ASSERT_TRUE(context.save().ok());
        // A new entry of the same label gets a new uid: the old measures are nobody's.
        Credential* again =
            context.insert(std::make_unique<Credential>(CredentialKind::social, u"Acme Instagram"_s, nullptr));
        EXPECT_NE(again->uid, entry->uid);
        ASSERT_TRUE(context.save().ok());
    }
    auto store = openMeasureStore(path);
    ASSERT_TRUE(store);
    const auto mesures = store->mainContext().fetch<MesureSociale>();
    // All three measures remain, and none of them carries the uid of the one entry left, which is
    // the new one.
    ASSERT_EQ(mesures.size(), 3);
    const auto entries = store->mainContext().fetch<Credential>();
    ASSERT_EQ(entries.size(), 1);
    for (const MesureSociale* mesure : mesures) {
        EXPECT_NE(mesure->compteUID, entries.first()->uid);
    }
}
