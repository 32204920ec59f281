// The encrypted vault backup against hand-written OpenSSL doing the same work, side by side in one run, for a
// vault of 5,000 entries in memory (store and keychain): writing (records read from the store and the
// keychain, then sealed) against sealing the same plaintext by hand; reading back (opened, then merged into a
// store that holds every entry) against opening by hand plus prepared-statement updates of the same rows;
// and the memory a write and a read add. The ratios are printed at the end.
#include "RatioReporter.h"
#include "Rounds.h"
#include "fakes/MemoryStore.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/crypto/Crypto.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "vault/Vault.h"
#include "vault/backup/VaultBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>

namespace
{
// readOurs requires the merge to report exactly this many entries in bilan->maj, so this count and
// the merge check must agree.
constexpr int backupEntryCount = 5000;
const QString backupPassword = QStringLiteral("correct horse battery staple");

// Aborts the whole run on a failed step, so no benchmark ever times work that went wrong; the
// message names the step.
void backupCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fixture: %s failed\n", what);
        std::abort();
    }
}

// Built once through backupFixture(): a memory store of backupEntryCount credentials with their
// secrets in a memory keychain, the sealed file both read sides open, and that file's plaintext
// for the hand-written writer.
struct BackupFixture
{
    MemoryKeychain keychain;
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    QList<Credential*> credentials;
    QByteArray plaintext; // what the writer seals, made once for the hand-written side
    // The sealed envelope as the writer makes it: JSON whose "sel" and "donnees" members carry the
    // salt and the box in base64.
    QByteArray file;

    BackupFixture()
    {
        // Set before any secret is stored, so Vault::setPassword and setPrivateKey below write
        // into this memory keychain.
        Keychain::setBackend(&keychain);
        store::ModelContext& context = store->mainContext();
        for (int i = 0; i < backupEntryCount; ++i) {
            auto c =
                std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("Entry %1").arg(i), nullptr);
            c->username = QStringLiteral("user%1@example.org").arg(i);
            c->hostText = QStringLiteral("host%1.example.org").arg(i);
            c->port = 22;
            c->notes = QStringLiteral("a note of a few words for entry %1").arg(i);
            Credential* made = context.insert(std::move(c));
            Vault::setPassword(QStringLiteral("password-%1").arg(i), *made);
            // Every tenth entry (0, 10, …, 4990) also gets a private key: 500 of the 5,000.
            if (i % 10 == 0) {
                Vault::setPrivateKey(QStringLiteral("-----BEGIN KEY-----\n%1\n-----END KEY-----\n").arg(i), *made);
            }
            credentials.append(made);
        }
        // Saved before sealing, so the store already holds every row that readOurs later merges
        // into.
        backupCheck(context.save().ok(), "save");
        const Result<QByteArray> sealed = VaultBackup::chiffrer(VaultBackup::exporter(credentials), backupPassword);
        backupCheck(sealed.ok(), "seal");
        file = *sealed;
        // The plaintext is recovered by opening the file by hand, with the parameters writeByHand
        // also uses: a 32-byte key from PBKDF2-SHA256 over 200,000 iterations, then AES-GCM.
        const QJsonObject envelope = QJsonDocument::fromJson(file).object();
        const QByteArray salt = QByteArray::fromBase64(envelope.value(u"sel").toString().toLatin1());
        const QByteArray box = QByteArray::fromBase64(envelope.value(u"donnees").toString().toLatin1());
        const QByteArray key = crypto::pbkdf2Sha256(backupPassword.toUtf8(), salt, 200000, 32).valueOr({});
        plaintext = crypto::openAesGcm(key, box).valueOr({});
        // valueOr({}) turns a failure anywhere along the chain into an empty array, so an empty
        // plaintext is the only sign that a step failed.
        backupCheck(!plaintext.isEmpty(), "open");
    }
};

BackupFixture& backupFixture()
{
    // A function-local static, built on the first call and then shared by all four benchmarks,
    // ReadByHand and the rounds.
    static BackupFixture f;
    return f;
}

double backupHeapMegabytes()
{
    // uordblks from glibc's mallinfo2 counts the bytes malloc has handed out; the difference of
    // two readings, divided by 1,048,576, is the heap a call added in MB.
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// As the backup sheet does: the store read here, the secrets and the sealing in one call.
void writeOurs(BackupFixture& f, double& heapAdded)
{
    // The returned file is still alive at the second reading, so its bytes count in heapAdded.
    const double before = backupHeapMegabytes();
    const Result<QByteArray> file =
        VaultBackup::lireEtChiffrer(VaultBackup::exporterSansSecrets(f.credentials), backupPassword);
    heapAdded = backupHeapMegabytes() - before;
    backupCheck(file.ok(), "write");
}

// The same work as writeOurs minus the store read and the keychain: a fresh 16-byte salt, the same
// key derivation, AES-GCM over the fixture's plaintext, and the envelope built by string
// concatenation rather than as a JSON object.
void writeByHand(BackupFixture& f)
{
    const QByteArray salt = crypto::randomBytes(16).valueOr({});
    const QByteArray key = crypto::pbkdf2Sha256(backupPassword.toUtf8(), salt, 200000, 32).valueOr({});
    const QByteArray box = crypto::sealAesGcm(key, f.plaintext).valueOr({});
    QByteArray file = "{\n    \"donnees\": \"" + box.toBase64() + "\",\n    \"iterations\": 200000,\n    \"sel\": \""
                      + salt.toBase64() + "\",\n    \"version\": 1\n}\n";
    // Keeps the concatenation from being dropped as unused.
    benchmark::DoNotOptimize(file.size());
}

void readOurs(BackupFixture& f, double& heapAdded)
{
    // fiches and bilan are both alive at the second reading, so the decoded records and the merge
    // result count in heapAdded.
    const double before = backupHeapMegabytes();
    const Result<QList<FicheExport>> fiches = VaultBackup::dechiffrer(f.file, backupPassword);
    backupCheck(fiches.ok(), "read");
    // Merges into the fixture's store, which already holds every entry, in each round; the check
    // below requires bilan->maj to equal backupEntryCount every time.
    const Result<VaultBackup::Bilan> bilan = VaultBackup::restaurer(*fiches, f.store->mainContext());
    heapAdded = backupHeapMegabytes() - before;
    backupCheck(bilan.ok() && bilan->maj == backupEntryCount, "merge");
}

// Decryption by hand, then the rows updated through one prepared statement in one transaction, on a table of
// the same shape, and the secrets written back.
class ReadByHand
{
public:
    // Creates an in-memory table with one row per fixture credential holding only its uid, so each
    // UPDATE in run() finds its row through the UNIQUE ZUID column; the statement is prepared once
    // and reused for every row of every round.
    explicit ReadByHand(BackupFixture& f)
        : m_f(f)
    {
        sqlite3_open(":memory:", &m_db);
        sqlite3_exec(
            m_db,
            "CREATE TABLE ZCREDENTIAL (Z_PK INTEGER PRIMARY KEY, ZUID TEXT UNIQUE, ZLABEL TEXT, ZUSERNAME TEXT,"
            " ZHOSTTEXT TEXT, ZPORT INTEGER, ZNOTES TEXT, ZCREATEDAT REAL)",
            nullptr,
            nullptr,
            nullptr);
        for (const Credential* c : f.credentials) {
            const QByteArray sql = "INSERT INTO ZCREDENTIAL (ZUID) VALUES ('" + c->uid.toUtf8() + "')";
            sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_prepare_v2(m_db,
                           "UPDATE ZCREDENTIAL SET ZLABEL=?, ZUSERNAME=?, ZHOSTTEXT=?, ZPORT=?, ZNOTES=?, ZCREATEDAT=?"
                           " WHERE ZUID=?",
                           -1,
                           &m_update,
                           nullptr);
    }
    // The statement is finalized before the connection it belongs to is closed.
    ~ReadByHand()
    {
        sqlite3_finalize(m_update);
        sqlite3_close(m_db);
    }
    // The class owns the connection and the statement, so a copy would finalize and close them a
    // second time.
    ReadByHand(const ReadByHand&) = delete;
    ReadByHand& operator=(const ReadByHand&) = delete;

    // Repeats the fixture's decryption on m_f.file, parses the plaintext as a JSON array of
    // records, then updates one row per record.
    void run()
    {
        const QJsonObject envelope = QJsonDocument::fromJson(m_f.file).object();
        const QByteArray salt = QByteArray::fromBase64(envelope.value(u"sel").toString().toLatin1());
        const QByteArray box = QByteArray::fromBase64(envelope.value(u"donnees").toString().toLatin1());
        const QByteArray key = crypto::pbkdf2Sha256(backupPassword.toUtf8(), salt, 200000, 32).valueOr({});
        const QJsonArray records = QJsonDocument::fromJson(crypto::openAesGcm(key, box).valueOr({})).array();
        // Wrapping all 5,000 updates in one transaction keeps SQLite from committing each
        // statement on its own.
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QJsonValue& value : records) {
            const QJsonObject r = value.toObject();
            // These UTF-8 copies must outlive sqlite3_step, because SQLITE_STATIC tells SQLite not
            // to copy the bound text; the array lasts until the end of the iteration, after the
            // reset.
            const QByteArray texts[] = {r.value(u"label").toString().toUtf8(),
                                        r.value(u"username").toString().toUtf8(),
                                        r.value(u"hostText").toString().toUtf8(),
                                        r.value(u"notes").toString().toUtf8(),
                                        r.value(u"uid").toString().toUtf8()};
            sqlite3_bind_text(m_update, 1, texts[0].constData(), int(texts[0].size()), SQLITE_STATIC);
            sqlite3_bind_text(m_update, 2, texts[1].constData(), int(texts[1].size()), SQLITE_STATIC);
            sqlite3_bind_text(m_update, 3, texts[2].constData(), int(texts[2].size()), SQLITE_STATIC);
            // toInteger yields 0 when a record has no port.
            sqlite3_bind_int64(m_update, 4, r.value(u"port").toInteger());
            sqlite3_bind_text(m_update, 5, texts[3].constData(), int(texts[3].size()), SQLITE_STATIC);
            sqlite3_bind_double(m_update, 6, r.value(u"createdAt").toDouble());
            sqlite3_bind_text(m_update, 7, texts[4].constData(), int(texts[4].size()), SQLITE_STATIC);
            sqlite3_step(m_update);
            // The reset makes the statement runnable again with the next record's bindings.
            sqlite3_reset(m_update);
            const QString uid = r.value(u"uid").toString();
            Keychain::save(QStringLiteral("vault.") + uid + QStringLiteral(".pass"), texts[0]);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    BackupFixture& m_f;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_update = nullptr;
};

// Ours and the hand-written work run in turns (see Rounds.h): the key derivation alone takes from 80 to 150 ms
// within a minute on a shared machine.
constexpr int roundsPerSide = 10;

// Each vector receives roundsPerSide timings, in seconds.
struct Rounds
{
    std::vector<double> ours;
    std::vector<double> byHand;
    double heapAdded = 0; // by ours, in the last round
};

// Runs each side once untimed, then roundsPerSide rounds that time ours and then byHand, so a
// slowdown of the machine lands on both sides within the same round.
template <typename Ours, typename ByHand>
Rounds inTurns(Ours ours, ByHand byHand)
{
    // Wall time of one call from QElapsedTimer's nanoseconds: 95,000,000 ns gives 0.095 s.
    const auto seconds = [](auto&& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e9;
    };
    Rounds r;
    ours(r.heapAdded); // the first run of each makes what every later one reuses
    byHand();
    for (int i = 0; i < roundsPerSide; ++i) {
        // heapAdded is overwritten at every call, so after the loop it holds the last round's
        // value.
        r.ours.push_back(seconds([&] { ours(r.heapAdded); }));
        r.byHand.push_back(seconds(byHand));
    }
    return r;
}

// Measured once, on the first call from either write benchmark; the other benchmark reads the
// stored result.
const Rounds& writeRounds()
{
    static const Rounds measured =
        inTurns([](double& heap) { writeOurs(backupFixture(), heap); }, [] { writeByHand(backupFixture()); });
    return measured;
}

const Rounds& readRounds()
{
    // Declared before measured, so the table exists before the first round; being static, it keeps
    // its rows, and every run() updates the same 5,000 rows.
    static ReadByHand byHand(backupFixture());
    static const Rounds measured = inTurns([](double& heap) { readOurs(backupFixture(), heap); }, [] { byHand.run(); });
    return measured;
}

void report(benchmark::State& state, const std::vector<double>& times, std::optional<double> heapAdded)
{
    reportRounds(state, times);
    if (heapAdded) {
        state.counters["heap_added_MB"] = *heapAdded;
    }
}

// Both calls to writeRounds() return the same static result, so nothing is measured twice.
void BM_Write_VaultBackup(benchmark::State& state)
{
    report(state, writeRounds().ours, writeRounds().heapAdded);
}

void BM_Write_Handwritten(benchmark::State& state)
{
    report(state, writeRounds().byHand, std::nullopt);
}

void BM_Read_VaultBackup(benchmark::State& state)
{
    report(state, readRounds().ours, readRounds().heapAdded);
}

void BM_Read_Handwritten(benchmark::State& state)
{
    report(state, readRounds().byHand, std::nullopt);
}

// Each benchmark runs roundsPerSide iterations, matching the timings each side of Rounds holds;
// UseManualTime reports the time the benchmark sets rather than its own wall clock.
BENCHMARK(BM_Write_VaultBackup)->UseManualTime()->Iterations(roundsPerSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Handwritten)->UseManualTime()->Iterations(roundsPerSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_VaultBackup)->UseManualTime()->Iterations(roundsPerSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Handwritten)->UseManualTime()->Iterations(roundsPerSide)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the fixture, with its 5,000 inserts and one key derivation, before any benchmark
    // starts.
    backupFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Google Benchmark names these runs "<name>/iterations:10/manual_time", which are the names
    // printRatio looks up.
    const std::string rounds = "/iterations:" + std::to_string(roundsPerSide) + "/manual_time";
    reporter.printRatio("export and seal, 5,000 entries",
                        "BM_Write_VaultBackup" + rounds,
                        "BM_Write_Handwritten" + rounds,
                        1.3);
    reporter.printRatio("open and merge, 5,000 entries",
                        "BM_Read_VaultBackup" + rounds,
                        "BM_Read_Handwritten" + rounds,
                        2.0);
    benchmark::Shutdown();
    // The keychain is a member of the static fixture, which is destroyed after main returns; the
    // backend is cleared before then.
    Keychain::setBackend(nullptr);
    return 0;
}
