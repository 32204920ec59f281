// The vault's PDF listing of 5,000 entries (store and keychain in memory) against a bare QPdfWriter and
// QPainter loop drawing the same texts, in the same fonts, at fixed positions with the same page breaks, side
// by side in one run; and the memory the listing adds at its peak. The ratio is printed at the end.
#include "RatioReporter.h"
#include "fakes/MemoryStore.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/typography/PrintFonts.h"
#include "vault/Vault.h"
#include "vault/pdf/VaultPDF.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{
constexpr int pdfEntryCount = 5000;

// Built once through pdfFixture(): 5,000 credentials with passwords, and private keys on every
// tenth, in a memory store and keychain, plus the pages the listing splits them into.
struct PdfFixture
{
    MemoryKeychain keychain;
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    QList<Credential*> credentials;
    QList<VaultPDF::Page> pages; // the same blocks and breaks, for the bare loop

    PdfFixture()
    {
        Keychain::setBackend(&keychain);
        store::ModelContext& context = store->mainContext();
        for (int i = 0; i < pdfEntryCount; ++i) {
            // Kinds cycle through the first four CredentialKind values by number.
            auto c = std::make_unique<Credential>(CredentialKind(i % 4), QStringLiteral("Entry %1").arg(i), nullptr);
            c->username = QStringLiteral("user%1@example.org").arg(i);
            c->hostText = QStringLiteral("host%1.example.org").arg(i);
            c->port = 22;
            c->notes = QStringLiteral("a note of a few words for entry %1").arg(i);
            Credential* made = context.insert(std::move(c));
            Vault::setPassword(QStringLiteral("password-%1").arg(i), *made);
            if (i % 10 == 0) {
                Vault::setPrivateKey(QStringLiteral("-----BEGIN KEY-----\n%1\n-----END KEY-----").arg(i), *made);
            }
            credentials.append(made);
        }
        // Paginated once here, so the bare loop reuses the listing's own page breaks without
        // measuring any text.
        pages = VaultPDF::paginer(VaultPDF::entrees(credentials));
        // Fonts and symbols are loaded in the fixture, so no timed iteration pays for their first
        // load.
        printFonts::charger();
        symbols::fontFamily();
    }
};

PdfFixture& pdfFixture()
{
    static PdfFixture f;
    return f;
}

// Resets the peak resident size, so that the next reading of VmHWM is the peak of what follows.
void pdfResetPeak()
{
    // If the file cannot be opened the peak is not reset, and VmHWM keeps the process's earlier
    // peak.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// Converts one /proc/self/status field from kB to MB: "VmRSS:   20480 kB" gives 20480 / 1024 = 20
// MB. Returns 0 when the file cannot be read or the field is absent.
double pdfStatusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void BM_Listing_VaultPDF(benchmark::State& state)
{
    PdfFixture& f = pdfFixture();
    for (auto _ : state) {
        pdfResetPeak();
        const double before = pdfStatusMegabytes("VmRSS:");
        // waitFor runs the coroutine to its end before the next line.
        const std::optional<QByteArray> pdf = QCoro::waitFor(VaultPDF::generer(f.credentials));
        // Overwritten in each iteration, so the reported counter is the last iteration's peak over
        // its starting resident size.
        state.counters["peak_added_MB"] = pdfStatusMegabytes("VmHWM:") - before;
        // The page count comes from the fixture's pagination, not from the generated file.
        state.counters["pages"] = double(f.pages.size());
        benchmark::DoNotOptimize(pdf->size());
    }
}

// The same texts drawn where a fixed grid puts them: no measuring, no wrapping, no symbols.
void BM_Listing_BareWriter(benchmark::State& state)
{
    PdfFixture& f = pdfFixture();
    const QFont titre = printFonts::texte(12.5, QFont::DemiBold);
    const QFont label = printFonts::texte(9.5);
    const QFont valeur = printFonts::chasseFixe(9.5);
    const QFont pied = printFonts::texte(9);
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // An A4 page in points with no margins at 72 dpi, so one painter unit is one point.
        writer.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (qsizetype p = 0; p < f.pages.size(); ++p) {
            if (p > 0) {
                writer.newPage();
            }
            // Each entry on the fixed grid takes 18 points for its title, 15 per line and 24 after
            // the rule: an entry of 4 lines takes 18 + 60 + 24 = 102 points.
            qreal y = 56;
            for (const VaultPDF::Entree& e : f.pages.at(p)) {
                painter.setFont(titre);
                painter.drawText(QPointF(57, y), e.titre);
                y += 18;
                for (const auto& [l, v] : e.lignes) {
                    painter.setFont(label);
                    painter.drawText(QPointF(36, y), l);
                    painter.setFont(valeur);
                    painter.drawText(QPointF(164, y), v);
                    y += 15;
                }
                // The rule runs from x 36 to 559, leaving 36 points on each side of the 595-point
                // page.
                painter.fillRect(QRectF(36, y, 523, 0.6), QColor(0, 0, 0, 40));
                y += 24;
            }
            painter.setFont(pied);
            // No overflow check is made on the page, since the breaks come from f.pages.
            painter.drawText(QPointF(270, 806), QStringLiteral("Page %1 / %2").arg(p + 1).arg(f.pages.size()));
        }
        // Ends the PDF before its size is read.
        painter.end();
        benchmark::DoNotOptimize(pdf.size());
    }
}

BENCHMARK(BM_Listing_VaultPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing_BareWriter)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used only when none is set, so a platform chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    pdfFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("PDF listing, 5,000 entries", "BM_Listing_VaultPDF", "BM_Listing_BareWriter", 2.0);
    benchmark::Shutdown();
    Keychain::setBackend(nullptr);
    return 0;
}
