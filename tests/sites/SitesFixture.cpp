/*
 * Builds site test data on an in-memory store. Sites and check samples go into the store's main
 * context, and latest() wraps a map into the version lookup that the row and list code take.
 */
#include "SitesFixture.h"

#include "fakes/MemoryStore.h"
#include "model/sites/CheckSample.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

SitesFixture::SitesFixture()
    : store(fakes::openMemoryStore())
{ }

SitesFixture::~SitesFixture() = default;

store::ModelContext& SitesFixture::context() const
{
    return store->mainContext();
}

Site& SitesFixture::site(const QString& url, const QString& name)
{
    // The site is inserted but not saved, so a test that needs it persisted must save the context
    // itself.
    return *context().insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr));
}

void SitesFixture::samples(Site& site, int count, const QDateTime& first, qint64 status)
{
    for (int i = 0; i < count; ++i) {
        // Sample i is stamped i minutes after first and has response time 1 + i, so a count of 3
        // gives first, +60 s and +120 s with times 1, 2 and 3. All samples are saved together
        // after the loop.
        auto sample =
            std::make_unique<CheckSample>(first.addSecs(60 * i), SiteStatus(status), 200, 1 + i, -1, -1, 0, QString());
        sample->site = &site;
        context().insert(std::move(sample));
    }
    EXPECT_TRUE(context().save().ok());
}

std::function<std::optional<QString>(const QString&)> latest(const QMap<QString, QString>& table)
{
    // The table is captured by value, so the lookup keeps working after the caller's map is gone.
    // A missing name gives nullopt, not an empty string.
    return [table](const QString& name) -> std::optional<QString> {
        const auto found = table.constFind(name);
        return found == table.cend() ? std::nullopt : std::optional<QString>(*found);
    };
}
