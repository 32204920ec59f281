// The vault list stays fluid with 5,000 entries (1,000 database accounts, 1,000 databases, 300 social
// accounts with 30,000 follower measures, the rest of every other kind): one keystroke in the search field,
// every section and row computed again and the list redrawn offscreen, and the first unlocked showing of the
// page, each against a hand-written pass that applies the same search test to the same entries and shows the
// matching labels in a QListView over a QStringListModel; and the memory the unlocked page adds.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/MemoryStore.h"
#include "model/Language.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/Text.h"
#include "vault/VaultContent.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/social/MesureSociale.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// The vault page and the plain QListView are both resized to this, so each side paints the same
// 1000 by 1200 area.
const QSize vaultListBenchSize(1000, 1200);

// One store of 5,000 credentials and 30,000 social measures with an unlocked session, built once
// through vaultListBenchStore() and shared by every benchmark and by the memory reading in main.
struct VaultListBenchStore
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    // Built from the fake authenticator and the virtual clock; the language hook always returns
    // Language::fr.
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(0); }, // no auto-lock during the run
                          [] {
                              return Language::fr;
                          }}};

    VaultListBenchStore()
    {
        store::ModelContext& context = store->mainContext();
        auto add = [&context](CredentialKind kind, const QString& label) {
            return context.insert(std::make_unique<Credential>(kind, label, nullptr));
        };
        // Two database entries per turn, 2,000 in all; hosts repeat every 40 accounts, and each
        // base names two users, the second wrapping round, so base_999 lists user_999 and user_0.
        for (int i = 0; i < 1000; ++i) {
            Credential* compte = add(CredentialKind::database, QStringLiteral("compte_%1").arg(i));
            compte->dbTypeRaw = 1;
            compte->username = QStringLiteral("user_%1").arg(i);
            compte->hostText = QStringLiteral("db%1.hebergeur.example").arg(i % 40);
            Credential* base = add(CredentialKind::database, QStringLiteral("base_%1").arg(i));
            base->databaseName = QStringLiteral("wp_%1").arg(i);
            base->dbUsers = QStringLiteral("user_%1\nuser_%2").arg(i).arg((i + 1) % 1000);
        }
        // 300 social accounts, brands repeating every 30, each with 100 measures dated from today
        // back 99 days: 30,000 measures.
        for (int i = 0; i < 300; ++i) {
            Credential* social = add(CredentialKind::social, QStringLiteral("Compte social %1").arg(i));
            social->socialRaw = i % 11;
            social->domainScope = QStringLiteral("marque%1.example").arg(i % 30);
            social->hostText = QStringLiteral("https://x.com/marque%1").arg(i);
            for (int m = 0; m < 100; ++m) {
                auto mesure = std::make_unique<MesureSociale>(social->uid,
                                                              1000 + m,
                                                              EtatCompte::enLigne,
                                                              QStringLiteral("Marque %1").arg(i));
                mesure->date = QDateTime::currentDateTimeUtc().addDays(-m);
                context.insert(std::move(mesure));
            }
        }
        // The remaining 2,700 entries take these seven kinds in turn, 385 or 386 of each; every
        // tenth also gets a redirect URI, 270 in all.
        constexpr std::array<CredentialKind, 7> autres{CredentialKind::siteAccess,
                                                       CredentialKind::google,
                                                       CredentialKind::email,
                                                       CredentialKind::affiliation,
                                                       CredentialKind::ai,
                                                       CredentialKind::maquette,
                                                       CredentialKind::other};
        for (int i = 0; i < 2700; ++i) {
            Credential* entry = add(autres[i % autres.size()], QStringLiteral("Accès %1").arg(i));
            entry->username = QStringLiteral("admin%1").arg(i);
            entry->hostText = QStringLiteral("site%1.example.org").arg(i);
            entry->googleTypeRaw = i % 7;
            entry->aiProviderRaw = i % 6;
            if (i % 10 == 0) {
                entry->redirectURIs = QStringLiteral("https://site%1.example.org/cb").arg(i);
            }
        }
        (void)context.save();
        // Set after the save, so every page built afterwards starts from an unlocked session.
        session.setUnlocked(true);
    }

    // Returns a fresh page over the shared store and session at each call; the caller owns it.
    std::unique_ptr<VaultView> view()
    {
        VaultView::Environment environment{store->mainContext(), session};
        environment.classerClesGoogle = nullptr;
        environment.separerBasesEtComptes = nullptr;
        environment.importInitial = nullptr;
        auto page = std::make_unique<VaultView>(VaultFiltres{}, environment);
        page->resize(vaultListBenchSize);
        return page;
    }

    // Runs the fetch again on every call, so BM_PlainListFirstShow times a fetch in each
    // iteration.
    QList<Credential*> credentials()
    {
        return store->mainContext().fetch(vaultContent::credentialsQuery());
    }
};

VaultListBenchStore& vaultListBenchStore()
{
    static VaultListBenchStore made;
    return made;
}

// Renders the widget offscreen into an image of its own size; DoNotOptimize on the pixels keeps
// the render from being skipped.
void vaultListBenchPaint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// One keystroke each iteration: the search grows by one letter, then starts again.
const QString& vaultListBenchKeystroke(qsizetype n)
{
    static const QStringList searches{QStringLiteral("c"), QStringLiteral("co"), QStringLiteral("com")};
    // Cycles through the three searches: n = 4 gives 4 % 3 = 1, so "co".
    return searches[n % searches.size()];
}

// The yardstick: the same search test over the same entries, the labels that pass in a plain list.
QStringList vaultListBenchMatching(const QList<Credential*>& entries, const QString& search)
{
    // The query is lowercased once, and each entry's three fields are lowercased per entry; an
    // entry passes if any one of them contains the query.
    const QString q = text::lowercased(search);
    QStringList labels;
    // With an empty search QString::contains is true for every field, so every label passes, which
    // is how BM_PlainListFirstShow lists all entries.
    for (const Credential* entry : entries) {
        if (text::lowercased(entry->label).contains(q) || text::lowercased(entry->username).contains(q)
            || text::lowercased(entry->hostText).contains(q)) {
            labels.append(entry->label);
        }
    }
    return labels;
}

void BM_VaultListKeystroke(benchmark::State& state)
{
    // The page is built and shown once, outside the timed loop; only keystrokes and paints are
    // timed.
    auto page = vaultListBenchStore().view();
    page->show();
    // Found by object name; the loop below needs a QLineEdit named searchField on the page.
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("searchField"));
    // Keeps counting across iterations, so the searches run "c", "co", "com", "c" and so on for
    // the whole benchmark.
    qsizetype next = 0;
    for (auto _ : state) {
        field->setText(vaultListBenchKeystroke(next++));
        vaultListBenchPaint(*page);
    }
}
BENCHMARK(BM_VaultListKeystroke)->Unit(benchmark::kMillisecond);

void BM_PlainListKeystroke(benchmark::State& state)
{
    // Fetched once, outside the loop; every iteration filters this same list.
    const QList<Credential*> entries = vaultListBenchStore().credentials();
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.resize(vaultListBenchSize);
    view.show();
    qsizetype next = 0;
    for (auto _ : state) {
        // Each keystroke replaces the model's whole string list before the view is painted.
        model.setStringList(vaultListBenchMatching(entries, vaultListBenchKeystroke(next++)));
        vaultListBenchPaint(view);
    }
}
BENCHMARK(BM_PlainListKeystroke)->Unit(benchmark::kMillisecond);

void BM_VaultListFirstShow(benchmark::State& state)
{
    // Each iteration builds, shows and paints a new page and destroys it at the end of the
    // iteration, so construction and teardown are both timed.
    for (auto _ : state) {
        auto page = vaultListBenchStore().view();
        page->show();
        vaultListBenchPaint(*page);
    }
}
BENCHMARK(BM_VaultListFirstShow)->Unit(benchmark::kMillisecond);

void BM_PlainListFirstShow(benchmark::State& state)
{
    for (auto _ : state) {
        // The fetch and the empty-search match of every entry fall inside each timed iteration.
        QStringListModel model(vaultListBenchMatching(vaultListBenchStore().credentials(), QString()));
        QListView view;
        view.setModel(&model);
        view.resize(vaultListBenchSize);
        view.show();
        vaultListBenchPaint(view);
    }
}
BENCHMARK(BM_PlainListFirstShow)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, since Qt picks its platform plugin then; the widgets draw
    // with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("vault list, one search keystroke, vs QListView",
                        "BM_VaultListKeystroke",
                        "BM_PlainListKeystroke",
                        3.0);
    reporter.printRatio("vault list, first unlocked show, vs QListView",
                        "BM_VaultListFirstShow",
                        "BM_PlainListFirstShow",
                        3.0);
    // The memory reading runs after every benchmark has finished, over the same shared store.
    VaultListBenchStore& bench = vaultListBenchStore();
    {
        auto warm = bench.view(); // fonts, glyphs and caches first
        warm->show();
        vaultListBenchPaint(*warm);
    }
    // Read once the warm-up page is gone, so only what the second page adds counts.
    const qint64 before = residentBytes();
    {
        auto page = bench.view();
        page->show();
        QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&image);
        // The rendered image is subtracted: 1000 by 1200 pixels at 4 bytes each is 4,800,000
        // bytes, about 4.58 MB, belonging to the measurement rather than to the page.
        const qint64 added = residentBytes() - before - image.sizeInBytes();
        // The target is 50 MB, 52,428,800 bytes, and "ok" is printed when the page adds less.
        std::printf("%-44s %6.2f MB (target under 50 MB) %s\n",
                    "memory added by the unlocked page, 5,000",
                    double(added) / (1024.0 * 1024.0),
                    added < 50 * 1024 * 1024 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
