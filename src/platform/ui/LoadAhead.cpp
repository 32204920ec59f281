#include "platform/ui/LoadAhead.h"

#include "platform/ui/controls/SymbolIcons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFuture>
#include <QImageReader>
#include <QList>
#include <QtConcurrentRun>

#include <mutex>

namespace loadAhead
{
namespace
{
// The smallest PNG file: a reader asked what it is consults every image plugin, which loads them.
constexpr unsigned char onePixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x60, 0x60, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01,
    0x87, 0xa1, 0x4e, 0xd4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

QList<QFuture<void>>& running()
{
    static QList<QFuture<void>> loads;
    return loads;
}

// They use the application's platform: its end, however early, waits for every one of them.
void waitForTheLoads()
{
    for (QFuture<void>& load : running()) {
        load.waitForFinished();
    }
}
} // namespace

void start()
{
    // Qt guards the font database and the plugin loaders itself, for every thread; the symbol font's family
    // is computed once under the language's own guard.
    static std::once_flag once;
    std::call_once(once, [] {
        running().append(QtConcurrent::run([] {
            (void)QFontDatabase::families();
            (void)symbols::fontFamily();
        }));
        running().append(QtConcurrent::run([] {
            QBuffer file;
            file.setData(reinterpret_cast<const char*>(onePixelPng), sizeof onePixelPng);
            QImageReader reader(&file);
            (void)reader.format();
        }));
        qAddPostRoutine(waitForTheLoads);
    });
}

void alongside(std::function<void()> work)
{
    start(); // its post routine waits for this one too
    running().append(QtConcurrent::run(std::move(work)));
}
} // namespace loadAhead
