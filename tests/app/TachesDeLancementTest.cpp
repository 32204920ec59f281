#include "app/startup/TachesDeLancement.h"

#include "fakes/MemoryStore.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
enum class Record {
    site,
    provider,
    email,
    siteAccess,
    database,
};

void add(store::ModelContext& context, Record record)
{
    switch (record) {
    case Record::site:
        context.insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                              QStringLiteral("https://blog.example.org"),
                                              QString(),
                                              QString(),
                                              QString(),
                                              0,
                                              200,
                                              nullptr));
        return;
    case Record::provider:
        context.insert(std::make_unique<Fournisseur>());
        return;
    case Record::email:
        context.insert(std::make_unique<Credential>(CredentialKind::email, QStringLiteral("boîte"), nullptr));
        return;
    case Record::siteAccess:
        context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("admin"), nullptr));
        return;
    case Record::database:
        context.insert(std::make_unique<Credential>(CredentialKind::database, QStringLiteral("base"), nullptr));
        return;
    }
}
} // namespace

TEST(TachesDeLancement, TheFirstRunSheetIsAskedForOnlyWhenNothingAUserMakesFirstExists)
{
    const struct
    {
        const char* name;
        QList<Record> records;
        bool saved;
        bool accueil;
    } cases[] = {
        {"new store", {}, false, true},
        {"one site", {Record::site}, false, false},
        {"one provider", {Record::provider}, true, false},
        {"one e-mail entry", {Record::email}, false, false},
        {"other kinds of entry only", {Record::siteAccess, Record::database}, true, true},
        {"a site among other entries", {Record::siteAccess, Record::site}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = fakes::openMemoryStore();
        for (const Record record : c.records) {
            add(store->mainContext(), record);
        }
        if (c.saved) {
            ASSERT_TRUE(store->mainContext().save().ok());
        }
        const AppServices services;
        QWidget content;
        auto* taches = new TachesDeLancement(content, services, store->mainContext());
        EXPECT_FALSE(taches->accueil());
        content.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return taches->lancements() == 1; }));
        EXPECT_EQ(taches->accueil(), c.accueil);
        EXPECT_EQ(taches->feuilleAccueil(), nullptr); // no sheet in this build: only the state
    }
}

TEST(TachesDeLancement, EachAppearanceStartsTheTasksAgainButARestoredWindowDoesNot)
{
    auto store = fakes::openMemoryStore();
    AppServices services;
    int runs = 0;
    services.launchTasks[LaunchTask::replanifierEcheances] = [&runs](LaunchArguments) -> QCoro::Task<> {
        ++runs;
        return []() -> QCoro::Task<> {
            co_return;
        }();
    };
    QWidget content;
    auto* taches = new TachesDeLancement(content, services, store->mainContext());
    content.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }));
    content.hide();
    content.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }));
    EXPECT_EQ(taches->lancements(), 2);

    // Minimised and restored, the content never left: no new appearance.
    content.showMinimized();
    content.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}
