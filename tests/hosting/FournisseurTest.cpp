/*
 * Tests the provider and managed-domain records: the symbol, tint and host/cPanel flags derived
 * from the name unless set, the raw flags on their own, days left counted by calendar date, the
 * API token kept in the keychain under the lower-cased name, the effective host of a domain, and a
 * round trip of every field through a store file. Keychain cases install an in-memory keychain
 * through KeychainGuard, and the store case opens the app schema in a temporary folder.
 */
#include "hosting/providers/Fournisseur.h"

#include "app/startup/AppSchema.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "hosting/domains/DomaineGere.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Reports the open error through a non-fatal expectation and returns null, so the caller's
// ASSERT_TRUE stops the test.
std::unique_ptr<store::Store> openStore(const QString& path)
{
    auto opened = store::Store::open(path, appSchema());
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}
} // namespace

// One name is recognised as a whole, in any case, so a leading space or an extra suffix loses the
// host and cPanel flags, the rack symbol and the horizon tint. The other is recognised anywhere in
// the name, in any case. A chosen symbol or colour is used as it is, with or without a leading
// '#'.
TEST(Fournisseur, SymbolTintAndFlagsFollowTheNameUnlessChosen)
{
    const ThemeColor violet = ThemeColor::fixed(QStringLiteral("7c5cff"));
    const struct
    {
        const char* nom;
        const char* symboleRaw;
        const char* couleurHex;
        bool host; // estHebergeur and aCpanel, both raw flags false
        const char* symbole;
        ThemeColor teinte;
    } cases[] = {
        {"o2switch", "", "", true, "server.rack", Theme::horizon()},
        {"O2Switch", "", "", true, "server.rack", Theme::horizon()},
        {" o2switch", "", "", false, "building.2.fill", Theme::sky()},
        {"o2switchx", "", "", false, "building.2.fill", Theme::sky()},
        {"DeepInfra", "", "", false, "cpu.fill", violet},
        {"my deepinfra account", "", "", false, "cpu.fill", violet},
        {"Infomaniak", "", "", false, "building.2.fill", Theme::sky()},
        // A chosen symbol or colour always wins over the derived one.
        {"o2switch", "globe", "ff0000", true, "globe", ThemeColor::fixed(QStringLiteral("ff0000"))},
        {"deepinfra", "sparkles", "", false, "sparkles", violet},
        {"deepinfra", "", "#00ff00", false, "cpu.fill", ThemeColor::fixed(QStringLiteral("#00ff00"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nom);
        const Fournisseur f(QString::fromUtf8(c.nom),
                            QString(),
                            0,
                            QString::fromUtf8(c.symboleRaw),
                            QString::fromUtf8(c.couleurHex),
                            false,
                            false);
        EXPECT_EQ(f.estHebergeur(), c.host);
        EXPECT_EQ(f.aCpanel(), c.host);
        EXPECT_EQ(f.symbole(), QString::fromUtf8(c.symbole));
        EXPECT_EQ(f.teinte(), c.teinte);
    }
}

// Either raw flag alone sets its getter, on a name that derives nothing.
TEST(Fournisseur, RawFlagsCountOnTheirOwn)
{
    const struct
    {
        bool hebergeur;
        bool cpanel;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hebergeur << c.cpanel);
        const Fournisseur f(QStringLiteral("Acme"), QString(), 3, QString(), QString(), c.hebergeur, c.cpanel);
        EXPECT_EQ(f.estHebergeur(), c.hebergeur);
        EXPECT_EQ(f.aCpanel(), c.cpanel);
    }
}

// Days are counted between calendar dates, not 24-hour spans: the start of tomorrow is 1 even
// though it is only 12 hours away, and the end of yesterday is -1. A value stored in UTC is turned
// back to its local date and still gives 10. Providers and domains count the same way.
TEST(Fournisseur, DaysLeftCountCalendarDaysFromToday)
{
    const QDateTime now(QDate(2024, 3, 30), QTime(12, 0));
    const QDate today = now.date();
    const struct
    {
        const char* name;
        std::optional<QDateTime> dateFin;
        std::optional<qint64> expected;
    } cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"start of today", QDateTime(today, QTime(0, 0)), 0},
        {"end of today", QDateTime(today, QTime(23, 59, 59)), 0},
        {"start of yesterday", QDateTime(today.addDays(-1), QTime(0, 0)), -1},
        {"end of yesterday", QDateTime(today.addDays(-1), QTime(23, 59, 59)), -1},
        {"start of tomorrow", QDateTime(today.addDays(1), QTime(0, 0)), 1},
        {"end of tomorrow", QDateTime(today.addDays(1), QTime(23, 59, 59)), 1},
        {"stored in UTC", QDateTime(today.addDays(10), QTime(1, 0)).toUTC(), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fournisseur f;
        f.dateFin = c.dateFin;
        EXPECT_EQ(f.joursRestants(now), c.expected);
        DomaineGere d(QStringLiteral("example.org"), c.dateFin, 0, QString());
        EXPECT_EQ(d.joursRestants(now), c.expected);
    }
}

// The item key is "gestion.", the lower-cased name, then ".jeton", and the value is stored as
// UTF-8. Names that differ only in case share the item. After a rename, the old item is no longer
// found, and saving an empty token removes the item.
TEST(Fournisseur, TokenLivesInTheKeychainUnderTheLowerCasedName)
{
    MemoryKeychain memory;
    KeychainGuard guard(&memory);
    Fournisseur lower(QStringLiteral("o2switch"), QString(), 0, QString(), QString(), false, false);
    Fournisseur upper(QStringLiteral("O2SWITCH"), QString(), 1, QString(), QString(), false, false);

    EXPECT_EQ(lower.jetonAPI(), QString());
    upper.setJetonAPI(QStringLiteral("jeton-é"));
    EXPECT_EQ(memory.load(QStringLiteral("gestion.o2switch.jeton")), QByteArray("jeton-\xc3\xa9"));
    EXPECT_EQ(lower.jetonAPI(), QStringLiteral("jeton-é"));

    lower.setJetonAPI(QStringLiteral("autre"));
    EXPECT_EQ(upper.jetonAPI(), QStringLiteral("autre"));

    // A rename leaves the item under the old name.
    lower.nom = QStringLiteral("o2switch pro");
    EXPECT_EQ(lower.jetonAPI(), QString());
    EXPECT_EQ(upper.jetonAPI(), QStringLiteral("autre"));

    upper.setJetonAPI(QString());
    EXPECT_EQ(memory.load(QStringLiteral("gestion.o2switch.jeton")), std::nullopt);
    EXPECT_EQ(upper.jetonAPI(), QString());
}

// Stored bytes that are not valid UTF-8 read back with U+FFFD in their place, not as an error.
TEST(Fournisseur, TokenOfInvalidBytesReadsWithReplacementCharacters)
{
    MemoryKeychain memory;
    KeychainGuard guard(&memory);
    ASSERT_TRUE(memory.save(QStringLiteral("gestion.acme.jeton"), QByteArray("ab\xff")).ok());
    const Fournisseur f(QStringLiteral("Acme"), QString(), 0, QString(), QString(), false, false);
    EXPECT_EQ(f.jetonAPI(), QStringLiteral("ab\uFFFD"));
}

// A non-empty host name wins even when no listed provider has it, and so does a single space.
// Otherwise the first provider in list order that counts as a host is used, whether by its raw
// flag or by its name; with none, the result is empty.
TEST(DomaineGere, EffectiveHostIsTheNamedOneElseTheFirstHostGiven)
{
    Fournisseur plain(QStringLiteral("Plain"), QString(), 0, QString(), QString(), false, false);
    Fournisseur flagged(QStringLiteral("Flagged"), QString(), 1, QString(), QString(), true, false);
    Fournisseur o2(QStringLiteral("O2switch"), QString(), 2, QString(), QString(), false, false);
    const struct
    {
        const char* name;
        QString hebergeurNom;
        QList<Fournisseur*> fournisseurs;
        QString expected;
    } cases[] = {
        {"named wins", QStringLiteral("Ailleurs"), {&flagged}, QStringLiteral("Ailleurs")},
        {"one space is a name", QStringLiteral(" "), {&flagged}, QStringLiteral(" ")},
        {"no host", QString(), {&plain}, QString()},
        {"no provider", QString(), {}, QString()},
        {"first host of the list", QString(), {&plain, &flagged, &o2}, QStringLiteral("Flagged")},
        {"o2switch by name", QString(), {&plain, &o2, &flagged}, QStringLiteral("O2switch")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DomaineGere d(QStringLiteral("example.org"), std::nullopt, 0, c.hebergeurNom);
        EXPECT_EQ(d.hebergeurEffectif(c.fournisseurs), c.expected);
    }
}

// The first store is closed when its block ends, so the second open reads the fields from the file
// and not from memory. Providers come back in insertion order, and unset fields such as
// renouvelleAuto and derniereSauvegarde read back as their defaults.
TEST(Fournisseur, RecordsReadBackFromTheStoreFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    const QDateTime fin = QDateTime(QDate(2031, 5, 4), QTime(10, 30), Qt::UTC);
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        Fournisseur* f = context.insert(std::make_unique<Fournisseur>(QStringLiteral("O2switch"),
                                                                      QStringLiteral("https://o2switch.fr"),
                                                                      4,
                                                                      QStringLiteral("server.rack"),
                                                                      QStringLiteral("ff8a5c"),
                                                                      true,
                                                                      true));
        f->dateFin = fin;
        f->notes = QStringLiteral("l'offre « unique »");
        f->sauvegardeAuto = true;
        f->hoteCpanel = QStringLiteral("cpanel.example.net");
        f->utilisateurCpanel = QStringLiteral("moi");
        // A default-built provider shows that empty and unset fields survive the round trip as
        // their defaults.
        context.insert(std::make_unique<Fournisseur>()); // every field at its default
        DomaineGere* d = context.insert(
            std::make_unique<DomaineGere>(QStringLiteral("example.org"), fin, 2, QStringLiteral("O2switch")));
        d->renouvelleAuto = true;
        ASSERT_TRUE(context.save().ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    const QList<Fournisseur*> fournisseurs = store->mainContext().fetch<Fournisseur>();
    ASSERT_EQ(fournisseurs.size(), 2);
    const Fournisseur& f = *fournisseurs[0];
    EXPECT_EQ(f.nom, QStringLiteral("O2switch"));
    EXPECT_EQ(f.url, QStringLiteral("https://o2switch.fr"));
    EXPECT_EQ(f.dateFin, std::optional<QDateTime>(fin));
    EXPECT_EQ(f.notes, QStringLiteral("l'offre « unique »"));
    EXPECT_EQ(f.ordre, 4);
    EXPECT_EQ(f.symboleRaw, QStringLiteral("server.rack"));
    EXPECT_EQ(f.couleurHex, QStringLiteral("ff8a5c"));
    EXPECT_TRUE(f.estHebergeurRaw);
    EXPECT_TRUE(f.aCpanelRaw);
    EXPECT_TRUE(f.sauvegardeAuto);
    EXPECT_FALSE(f.renouvelleAuto);
    EXPECT_EQ(f.hoteCpanel, QStringLiteral("cpanel.example.net"));
    EXPECT_EQ(f.utilisateurCpanel, QStringLiteral("moi"));
    EXPECT_EQ(f.derniereSauvegarde, std::nullopt);

    const Fournisseur& blank = *fournisseurs[1];
    EXPECT_EQ(blank.nom, QString());
    EXPECT_EQ(blank.dateFin, std::nullopt);
    EXPECT_EQ(blank.ordre, 0);
    EXPECT_FALSE(blank.estHebergeurRaw);

    const QList<DomaineGere*> domaines = store->mainContext().fetch<DomaineGere>();
    ASSERT_EQ(domaines.size(), 1);
    EXPECT_EQ(domaines[0]->nom, QStringLiteral("example.org"));
    EXPECT_EQ(domaines[0]->dateFin, std::optional<QDateTime>(fin));
    EXPECT_EQ(domaines[0]->notes, QString());
    EXPECT_EQ(domaines[0]->ordre, 2);
    EXPECT_TRUE(domaines[0]->renouvelleAuto);
    EXPECT_EQ(domaines[0]->hebergeurNom, QStringLiteral("O2switch"));
}
