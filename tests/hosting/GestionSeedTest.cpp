#include "hosting/providers/GestionSeed.h"

#include "fakes/MemoryStore.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/store/ModelContext.h"

#include <gtest/gtest.h>

namespace
{
struct Look
{
    QString symbole;
    QString couleur;
    bool hebergeur;
    bool cpanel;

    bool operator==(const Look&) const = default;
};

Look lookOf(const Fournisseur& f)
{
    return Look{f.symboleRaw, f.couleurHex, f.estHebergeurRaw, f.aCpanelRaw};
}
} // namespace

TEST(GestionSeed, FillsProvidersWithoutAPictogramFromTheCatalogue)
{
    struct Case
    {
        const char* nom;
        Look before;
        Look after;
    };
    const Case cases[] = {
        {"o2switch", {"", "", false, false}, {"server.rack", "3fb1a8", true, true}},
        {"O2SWITCH", {"", "", false, false}, {"server.rack", "3fb1a8", true, true}},
        // A flag the user raised is lowered to the catalogue's value.
        {"Stripe", {"", "", true, false}, {"creditcard.fill", "8f88ff", false, false}},
        // A pictogram already set, even spaces, marks the provider as done.
        {"Gandi", {"star", "", false, false}, {"star", "", false, false}},
        {"Gandi", {" ", "", false, false}, {" ", "", false, false}},
        {"My own host", {"", "", true, false}, {"", "", true, false}},
    };
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    QList<Fournisseur*> made;
    qint64 ordre = 0;
    for (const Case& c : cases) {
        auto f = std::make_unique<Fournisseur>();
        f->nom = QString::fromUtf8(c.nom);
        f->url = QStringLiteral("https://kept.example");
        f->ordre = ordre++;
        f->symboleRaw = c.before.symbole;
        f->couleurHex = c.before.couleur;
        f->estHebergeurRaw = c.before.hebergeur;
        f->aCpanelRaw = c.before.cpanel;
        made.append(context.insert(std::move(f)));
    }
    ASSERT_TRUE(context.save().ok());

    GestionSeed::amorcerSiBesoin(context);
    EXPECT_FALSE(context.hasChanges()); // saved
    for (qsizetype i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lookOf(*made[i]), cases[i].after);
        EXPECT_EQ(made[i]->nom, QString::fromUtf8(cases[i].nom));
        EXPECT_EQ(made[i]->url, QStringLiteral("https://kept.example"));
        EXPECT_EQ(made[i]->ordre, i);
    }

    // Run again: nothing is left to fill, nothing changes.
    made[2]->estHebergeurRaw = true; // the user raises the flag after the fill
    ASSERT_TRUE(context.save().ok());
    GestionSeed::amorcerSiBesoin(context);
    EXPECT_TRUE(made[2]->estHebergeurRaw);
    EXPECT_EQ(lookOf(*made[0]), cases[0].after);
    EXPECT_FALSE(context.hasChanges());

    // Nothing to fill, no save at all (a launch does not wait for one): a change made elsewhere stays pending.
    made[5]->url = QStringLiteral("https://pending.example");
    GestionSeed::amorcerSiBesoin(context);
    EXPECT_TRUE(context.hasChanges());
}
