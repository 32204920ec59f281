// The contacts screen stays fluid with a directory of 20,000 entries on 40 sites: one keystroke of the
// search against a hand-written loop doing the same filter and sort over the same records, the decoding of
// the endpoint's answer against parsing the same bytes with QJsonDocument alone, and the memory the loaded
// directory and the screen showing it add.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "console/Console.h"
#include "console/contacts/ContactRowList.h"
#include "console/contacts/ContactsView.h"
#include "console/contacts/ReglageContactsService.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace
{
constexpr int contactsBenchEntries = 20000;
constexpr int contactsBenchSites = 40;
const QSize contactsBenchSize(1100, 900);

QByteArray contactsBenchAnswer()
{
    static const QByteArray answer = [] {
        const QStringList roles{QStringLiteral("subscriber"),
                                QStringLiteral("customer"),
                                QStringLiteral("administrator"),
                                QStringLiteral("membre"),
                                QStringLiteral("candidat")};
        const QStringList prenoms{QStringLiteral("Marie"),
                                  QStringLiteral("Jean"),
                                  QStringLiteral("Émilie"),
                                  QStringLiteral("Lukas"),
                                  QStringLiteral("Sofía"),
                                  QStringLiteral("Omar")};
        QJsonArray gens;
        for (int i = 0; i < contactsBenchEntries; ++i) {
            const QString prenom = prenoms[i % prenoms.size()];
            // One address in eight registered on two sites.
            const int personne = i % 8 == 0 ? i + 1 : i;
            gens.append(QJsonObject{
                {QStringLiteral("source"), i % 3 == 0 ? QStringLiteral("helpdesk") : QStringLiteral("wordpress")},
                {QStringLiteral("site"), QStringLiteral("site%1.example.org").arg(i % contactsBenchSites)},
                {QStringLiteral("identifiant"), QStringLiteral("user%1").arg(personne)},
                {QStringLiteral("nom"), QStringLiteral("%1 Numéro %2").arg(prenom).arg(personne)},
                {QStringLiteral("courriel"),
                 QStringLiteral("%1.%2@Mail%3.example.com").arg(prenom.toLower()).arg(personne).arg(personne % 97)},
                {QStringLiteral("statut"), roles[i % roles.size()]},
                {QStringLiteral("inscrit"), QStringLiteral("2024-%1-%2").arg(1 + i % 12).arg(1 + i % 28)},
                {QStringLiteral("abonne"), i % 2 == 0},
                {QStringLiteral("service"), i % 50 == 0}});
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("gens"), gens}}).toJson(QJsonDocument::Compact);
    }();
    return answer;
}

// What Console::annuaire() does with the answer's bytes: one strictly typed object, then each entry.
QList<Personne> contactsBenchDecode(const QByteArray& answer)
{
    const Result<QJsonObject> objet = json::parseObject(answer);
    JsonReader reader(*objet);
    const QJsonArray gens = reader.array(u"gens");
    QList<Personne> personnes;
    personnes.reserve(gens.size());
    for (const QJsonValue& value : gens) {
        Result<Personne> personne = Personne::fromJson(value);
        if (personne.ok()) {
            personnes.append(std::move(personne).value());
        }
    }
    return personnes;
}

// The endpoint, the token and the settings the screen reads, all private to this run.
struct ContactsBenchWorld
{
    MemoryKeychain keychain;
    FakeHttpServer server;
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};
    ReglageContactsService reglage{defaults};
    Console console;

    ContactsBenchWorld()
    {
        Keychain::setBackend(&keychain);
        (void)server.listen();
        server.on("GET", QStringLiteral("/console.php"), FakeResponse::ok(contactsBenchAnswer()));
        AppSettings::shared().setConsoleURL(server.url(QStringLiteral("/console.php")).toString());
        (void)Keychain::save(QStringLiteral("console.token"), "bench");
    }

    std::unique_ptr<ContactsView> loadedView()
    {
        auto view = std::make_unique<ContactsView>(std::nullopt, ContactsView::Environment{console, reglage, {}, {}});
        view->resize(contactsBenchSize);
        QCoro::waitFor(view->charger());
        return view;
    }
};

// Made in main() and gone before the application: the server and the console are QObjects.
std::unique_ptr<ContactsBenchWorld> s_contactsBenchWorld;

ContactsBenchWorld& contactsBenchWorld()
{
    return *s_contactsBenchWorld;
}

// One keystroke each iteration: the search grows by one letter, then starts again.
const QStringList& contactsBenchKeystrokes()
{
    static const QStringList searches{QStringLiteral("ma"), QStringLiteral("mar"), QStringLiteral("mari")};
    return searches;
}

void BM_ContactsKeystroke(benchmark::State& state)
{
    const std::unique_ptr<ContactsView> view = contactsBenchWorld().loadedView();
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("searchField"));
    qsizetype next = 0;
    for (auto _ : state) {
        field->setText(contactsBenchKeystrokes()[next++ % 3]);
        benchmark::DoNotOptimize(view->liste().rows().rowCount());
    }
}
BENCHMARK(BM_ContactsKeystroke)->Unit(benchmark::kMillisecond);

// The same rule written plainly over the decoded records: service accounts out, the search in the four
// lower-cased texts, then sorted by lower-cased address and site.
void BM_HandWrittenKeystroke(benchmark::State& state)
{
    const QList<Personne> gens = contactsBenchDecode(contactsBenchAnswer());
    qsizetype next = 0;
    for (auto _ : state) {
        const QString search = contactsBenchKeystrokes()[next++ % 3];
        struct Kept
        {
            QString courriel;
            const Personne* personne;
        };
        std::vector<Kept> kept;
        for (const Personne& personne : gens) {
            if (personne.service) {
                continue;
            }
            const QString courriel = personne.courriel.toLower();
            if (personne.nom.toLower().contains(search) || courriel.contains(search)
                || personne.site.toLower().contains(search) || personne.statut.toLower().contains(search)) {
                kept.push_back({courriel, &personne});
            }
        }
        std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            const int order = QString::compare(a.courriel, b.courriel);
            return order != 0 ? order < 0 : a.personne->site < b.personne->site;
        });
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_HandWrittenKeystroke)->Unit(benchmark::kMillisecond);

void BM_ContactsDecode(benchmark::State& state)
{
    const QByteArray answer = contactsBenchAnswer();
    for (auto _ : state) {
        const QList<Personne> gens = contactsBenchDecode(answer);
        benchmark::DoNotOptimize(gens.constData());
    }
}
BENCHMARK(BM_ContactsDecode)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentParse(benchmark::State& state)
{
    const QByteArray answer = contactsBenchAnswer();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(answer);
        benchmark::DoNotOptimize(document.isObject());
    }
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The settings this run writes go to a folder of its own.
    QTemporaryDir xdg;
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    s_contactsBenchWorld = std::make_unique<ContactsBenchWorld>();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("contacts, one search keystroke, vs hand loop",
                        "BM_ContactsKeystroke",
                        "BM_HandWrittenKeystroke",
                        1.5);
    reporter.printRatio("contacts, decoding 20,000 entries, vs QJsonDocument",
                        "BM_ContactsDecode",
                        "BM_QJsonDocumentParse",
                        3.0);
    ContactsBenchWorld& world = contactsBenchWorld();
    {
        const std::unique_ptr<ContactsView> warm = world.loadedView(); // fonts, glyphs and caches first
        QImage image(warm->size(), QImage::Format_ARGB32_Premultiplied);
        warm->render(&image);
        world.console.setAnnuaireCache({});
    }
    // Free heap pages go back to the system first, so that both readings count only what is alive.
    malloc_trim(0);
    const qint64 before = residentBytes();
    {
        const std::unique_ptr<ContactsView> view = world.loadedView();
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        view->render(&image);
        malloc_trim(0);
        const qint64 added = residentBytes() - before - image.sizeInBytes();
        std::printf("%-44s %6.2f MB (target under 30 MB) %s\n",
                    "memory added by 20,000 contacts and the page",
                    double(added) / (1024.0 * 1024.0),
                    added < 30 * 1024 * 1024 ? "ok" : "MISSED");
    }
    s_contactsBenchWorld.reset();
    Keychain::setBackend(nullptr);
    benchmark::Shutdown();
    return 0;
}
