#include "fakes/MemoryStore.h"

#include "app/startup/AppSchema.h"

#include <cstdio>
#include <cstdlib>

namespace fakes
{
std::unique_ptr<store::Store> openMemoryStore()
{
    auto opened = store::Store::open(store::Store::inMemory(), appSchema());
    if (!opened) {
        std::fprintf(stderr, "in-memory store: %s\n", qPrintable(opened.errorMessage()));
        std::abort();
    }
    return std::move(opened).value();
}

void refuseWrites(store::Store& store, bool refuse)
{
    const Result<void> done =
        store.exec(refuse ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    if (!done) {
        std::fprintf(stderr, "query_only: %s\n", qPrintable(done.errorMessage()));
        std::abort();
    }
}
} // namespace fakes
