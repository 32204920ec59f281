/*
 * Checks the development site record and the helpers around it without any start-up step. It
 * covers constructor defaults, how raw stored states read back, which writes move the change date,
 * the device order and raw numbering, localized labels, host resolution in DevHebergement, and a
 * save-and-reopen round trip through a store file. Most cases build records directly in memory.
 * Only the last one opens a store, twice on the same file, so its values come back from disk
 * rather than from objects still in memory.
 */
#include "dev/DevSite.h"

#include "app/startup/AppSchema.h"
#include "dev/DevDomaine.h"
#include "dev/DevHebergement.h"
#include "fakes/QtPrinters.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A fixed past instant used as a baseline, so that a moved change date compares greater.
const QDateTime longAgo(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

// On failure the error is recorded as a non-fatal expectation and null is returned, so callers
// stop with ASSERT_TRUE.
std::unique_ptr<store::Store> openStore(const QString& path)
{
    auto opened = store::Store::open(path, appSchema());
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}
} // namespace

TEST(DevSite, NewSiteIsToDoEverywhereAndStampedNow)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The arguments are name, address, domain, overall state, notes and ordre, the same order in
    // which the round trip below reads them back.
    const DevSite site(QStringLiteral("Boutique"),
                       QStringLiteral("shop.example.org"),
                       QStringLiteral("example.org"),
                       EtatChantier::enCours,
                       QStringLiteral("n"),
                       3);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // The overall state is the one passed, raw 1 for enCours, while every device starts at aFaire
    // and the provider is empty.
    EXPECT_EQ(site.etatRaw, 1);
    EXPECT_EQ(site.etat(), EtatChantier::enCours);
    EXPECT_EQ(site.ordre, 3);
    EXPECT_EQ(site.fournisseurNom, QString());
    for (AppareilSuivi appareil : appareilSuivi::allCases) {
        SCOPED_TRACE(qint64(appareil));
        EXPECT_EQ(site.etat(appareil), EtatChantier::aFaire);
    }
    // majLe is stamped at construction, so it must fall between the two clock readings.
    EXPECT_LE(before, site.majLe);
    EXPECT_LE(site.majLe, after);
}

TEST(DevSite, StoredStatesOutsideTheTableReadAsToDo)
{
    // Only raw values 0, 1 and 2 map to states; any other value, negative ones included, reads as
    // aFaire for the overall state and for a device alike.
    const std::pair<qint64, EtatChantier> cases[] = {
        {0, EtatChantier::aFaire},
        {1, EtatChantier::enCours},
        {2, EtatChantier::termine},
        {3, EtatChantier::aFaire},
        {7, EtatChantier::aFaire},
        {-1, EtatChantier::aFaire},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw);
        DevSite site;
        site.etatRaw = raw;
        site.etatTablettePortraitRaw = raw;
        EXPECT_EQ(site.etat(), expected);
        EXPECT_EQ(site.etat(AppareilSuivi::tablettePortrait), expected);
    }
}

TEST(DevSite, StateWritesStoreTheRawValueAndMoveTheChangeDate)
{
    DevSite site;
    site.etatRaw = 7;
    site.majLe = longAgo;
    // setEtat rewrites the raw value even when it starts from an out-of-range 7, and stamps majLe.
    site.setEtat(EtatChantier::aFaire);
    EXPECT_EQ(site.etatRaw, 0);
    EXPECT_GT(site.majLe, longAgo);

    // Each device writes its own field: the landscape iPad is raw 1, not the portrait one.
    const struct
    {
        AppareilSuivi appareil;
        // Pointer to the raw field that must hold this device's state.
        qint64 DevSite::*champ;
    } devices[] = {
        {AppareilSuivi::telephone, &DevSite::etatTelephoneRaw},
        {AppareilSuivi::tablette, &DevSite::etatTabletteRaw},
        {AppareilSuivi::ordinateur, &DevSite::etatOrdinateurRaw},
        {AppareilSuivi::telephonePaysage, &DevSite::etatTelephonePaysageRaw},
        {AppareilSuivi::tablettePortrait, &DevSite::etatTablettePortraitRaw},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(qint64(d.appareil));
        DevSite other;
        other.majLe = longAgo;
        // regler writes one device's field only; the inner loop checks that the other four stay at
        // 0.
        other.regler(EtatChantier::enCours, d.appareil);
        EXPECT_GT(other.majLe, longAgo);
        for (const auto& e : devices) {
            EXPECT_EQ(other.*e.champ, e.appareil == d.appareil ? 1 : 0);
        }
        // A raw field written directly reads back through etat(device), while the overall state
        // stays at its default aFaire.
        other.*d.champ = 2;
        EXPECT_EQ(other.etat(d.appareil), EtatChantier::termine);
        EXPECT_EQ(other.etat(), EtatChantier::aFaire);
    }

    // Plain writes leave the change date alone.
    site.majLe = longAgo;
    // Assigning fields directly does not stamp majLe; in these cases only setEtat and regler do.
    site.nom = QStringLiteral("autre");
    site.etatRaw = 2;
    EXPECT_EQ(site.majLe, longAgo);
}

TEST(AppareilSuivi, DisplayOrderDiffersFromRawOrder)
{
    // allCases is the display order, with the phones first, while fromRaw follows the stored
    // numbers; 5 and -1 lie outside the five devices and give none.
    EXPECT_EQ(appareilSuivi::allCases,
              (std::array<AppareilSuivi, 5>{AppareilSuivi::telephone,
                                            AppareilSuivi::telephonePaysage,
                                            AppareilSuivi::tablettePortrait,
                                            AppareilSuivi::tablette,
                                            AppareilSuivi::ordinateur}));
    const std::pair<qint64, std::optional<AppareilSuivi>> cases[] = {
        {0, AppareilSuivi::telephone},
        {1, AppareilSuivi::tablette},
        {2, AppareilSuivi::ordinateur},
        {3, AppareilSuivi::telephonePaysage},
        {4, AppareilSuivi::tablettePortrait},
        {5, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(appareilSuivi::fromRaw(raw), expected);
    }
}

TEST(DevSite, LabelsFollowTheInterfaceLanguageWithFrenchAsFallback)
{
    const struct
    {
        const char* choice;
        const char* etat;
        const char* appareil;
    } cases[] = {
        {"fr", "Terminé", "iPad paysage"},
        {"en", "Done", "iPad landscape"},
        {"es", "Terminado", "iPad en horizontal"},
        {"de", "Fertig", "iPad quer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The label calls without a language follow the shared settings' choice, so each case sets
        // that choice first; the calls with an explicit Language below do not depend on it.
        AppSettings::shared().setLanguageChoice(QString::fromUtf8(c.choice));
        EXPECT_EQ(etatChantier::titre(EtatChantier::termine), QString::fromUtf8(c.etat));
        EXPECT_EQ(appareilSuivi::titre(AppareilSuivi::tablette), QString::fromUtf8(c.appareil));
    }
    EXPECT_EQ(etatChantier::titre(EtatChantier::aFaire, Language::fr), QStringLiteral("À faire"));
    EXPECT_EQ(etatChantier::titre(EtatChantier::enCours, Language::de), QStringLiteral("Läuft"));
    EXPECT_EQ(appareilSuivi::titre(AppareilSuivi::ordinateur, Language::es), QStringLiteral("Ordenador"));
    EXPECT_EQ(appareilSuivi::titre(AppareilSuivi::telephonePaysage, Language::de), QStringLiteral("iPhone quer"));
}

TEST(DevHebergement, HostComesFromTheDeclaredNameElseTheManagedDomainOfTheSameName)
{
    // The two providers differ in the first of their two booleans; only the provider built with it
    // set is ever picked.
    Fournisseur plain(QStringLiteral("Plain"), QString(), 0, QString(), QString(), false, false);
    Fournisseur flagged(QStringLiteral("Flagged"), QString(), 1, QString(), QString(), true, false);
    DomaineGere sansHote(QStringLiteral("Example.ORG"), std::nullopt, 0, QString());
    DomaineGere avecHote(QStringLiteral("example.org"), std::nullopt, 0, QStringLiteral("Gandi"));
    DomaineGere autre(QStringLiteral("other.org"), std::nullopt, 0, QStringLiteral("Autre"));
    const struct
    {
        const char* name;
        QString nom;
        QString hebergeurNom;
        QList<DomaineGere*> geres;
        QList<Fournisseur*> fournisseurs;
        QString expected;
    } cases[] = {
        {"declared wins", QStringLiteral("example.org"), QStringLiteral("OVH"), {&avecHote}, {}, QStringLiteral("OVH")},
        {"managed host",
         QStringLiteral("example.org"),
         QString(),
         {&autre, &avecHote},
         {&flagged},
         QStringLiteral("Gandi")},
        {"case differs",
         QStringLiteral("EXAMPLE.org"),
         QString(),
         {&sansHote},
         {&plain, &flagged},
         QStringLiteral("Flagged")},
        {"no flagged provider", QStringLiteral("example.org"), QString(), {&sansHote}, {&plain}, QString()},
        {"no managed domain", QStringLiteral("example.org"), QString(), {&autre}, {&flagged}, QString()},
        {"no prefix removal", QStringLiteral("www.example.org"), QString(), {&avecHote}, {&flagged}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevDomaine domaine(c.nom, QString(), 0);
        domaine.hebergeurNom = c.hebergeurNom;
        EXPECT_EQ(DevHebergement::nom(domaine, c.geres, c.fournisseurs), c.expected);
    }
}

TEST(DevSite, RecordsReadBackFromTheStoreFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    QDateTime majLe;
    {
        // The store lives in an inner scope so it is closed before the file is opened again.
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        DevSite* site = context.insert(std::make_unique<DevSite>(QStringLiteral("Blog"),
                                                                 QStringLiteral("https://blog.example.org"),
                                                                 QStringLiteral("example.org"),
                                                                 EtatChantier::termine,
                                                                 QStringLiteral("notes"),
                                                                 2));
        // regler moves majLe, so the date expected after reopening is taken after this call.
        site->regler(EtatChantier::enCours, AppareilSuivi::tablettePortrait);
        site->fournisseurNom = QStringLiteral("o2switch");
        majLe = site->majLe;
        DevDomaine* domaine = context.insert(
            std::make_unique<DevDomaine>(QStringLiteral("example.org"), QStringLiteral("DNS chez Gandi"), 5));
        domaine->hebergeurNom = QStringLiteral("OVH");
        ASSERT_TRUE(context.save().ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    const QList<DevSite*> sites = store->mainContext().fetch<DevSite>();
    ASSERT_EQ(sites.size(), 1);
    const DevSite& site = *sites[0];
    EXPECT_EQ(site.nom, QStringLiteral("Blog"));
    EXPECT_EQ(site.url, QStringLiteral("https://blog.example.org"));
    EXPECT_EQ(site.domaine, QStringLiteral("example.org"));
    EXPECT_EQ(site.etat(), EtatChantier::termine);
    EXPECT_EQ(site.notes, QStringLiteral("notes"));
    EXPECT_EQ(site.ordre, 2);
    // The change date comes back from the file with the same value it had before the save.
    EXPECT_EQ(site.majLe, majLe);
    EXPECT_EQ(site.etatTablettePortraitRaw, 1);
    EXPECT_EQ(site.etatTabletteRaw, 0);
    EXPECT_EQ(site.fournisseurNom, QStringLiteral("o2switch"));

    const QList<DevDomaine*> domaines = store->mainContext().fetch<DevDomaine>();
    ASSERT_EQ(domaines.size(), 1);
    EXPECT_EQ(domaines[0]->nom, QStringLiteral("example.org"));
    EXPECT_EQ(domaines[0]->notes, QStringLiteral("DNS chez Gandi"));
    EXPECT_EQ(domaines[0]->ordre, 5);
    EXPECT_EQ(domaines[0]->hebergeurNom, QStringLiteral("OVH"));
}
