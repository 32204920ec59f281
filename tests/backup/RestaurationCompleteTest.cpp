// The full restore: the preparation from a backup folder written by the backup's own producers (real age), the
// swap at launch with its report, and the relaunch shell run with a stand-in program.
#include "backup/restauration/RestaurationComplete.h"

#include "BackupTestSupport.h"
#include "app/startup/AppSchema.h"
#include "app/startup/VarnetholmApp.h"
#include "backup/Restauration.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "backup/restauration/RestaurationFusion.h"
#include "fakes/KeychainGuard.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/compression/Deflate.h"
#include "platform/defaults/PropertyList.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace
{
// A missing or unreadable file reads as an empty array, so callers treat absent and empty files
// alike.
QByteArray contenu(const QString& chemin)
{
    return files::readAll(chemin).valueOr(QByteArray());
}

QStringList noms(const QString& dossier)
{
    // Hidden entries are included and sorted by name, so the result can be compared against fixed
    // lists.
    return QDir(dossier).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A database of the app at `chemin` holding one site named `nom`.
void ecrireBase(const QString& chemin, const QString& nom)
{
    auto opened = store::Store::open(chemin, appSchema());
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    store::ModelContext& context = (*opened)->mainContext();
    context.insert(std::make_unique<Site>(nom,
                                          QStringLiteral("https://restored.example"),
                                          QString(),
                                          QString(),
                                          QString(),
                                          0,
                                          200,
                                          nullptr));
    // Saving writes the site into the file, so a later open of the same path sees it.
    ASSERT_TRUE(context.save().ok());
}

// On a failed open it records a non-fatal failure and returns an empty list. ASSERT cannot be used
// in a function that returns a value.
QStringList nomsDesSites(const QString& chemin)
{
    QStringList resultat;
    auto opened = store::Store::open(chemin, appSchema());
    if (!opened) {
        ADD_FAILURE() << opened.errorMessage().toStdString();
        return resultat;
    }
    for (Site* site : (*opened)->mainContext().fetch<Site>()) {
        resultat.append(site->name);
    }
    return resultat;
}

// The state a failed preparation must leave as it was.
struct Etat
{
    // Every keychain account with its data; an item that fails to load counts as empty.
    QMap<QString, QByteArray> trousseau;
    QVariantMap reglages;
    QByteArray reglagesSurDisque;
    QByteArray attente;

    // The defaulted comparison checks all four fields, so a single check covers the keychain, the
    // settings in memory and on disk, and the pending file.
    bool operator==(const Etat&) const = default;
};

class RestaurationPreparation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // French is the language that the literal error messages below are compared in. A refresh
        // of 15 is the value backed up and later changed to 99.
        ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
        // Removes a staged restore left by an earlier run, so each test starts without one.
        QFile::remove(SauvegardeComplete::baseEnAttente());
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        AppSettings::shared().setRefreshMinutes(15);
        m_cles = backupTest::newAgeKeys();
        ASSERT_FALSE(m_cles.recipient.isEmpty());
        // Restore reads the age secret from this account. "vide" is an item with empty data, which
        // the restore skips.
        ASSERT_TRUE(Keychain::save(Restauration::compteCleAge(), m_cles.secret.toUtf8()));
        ASSERT_TRUE(Keychain::save(QStringLiteral("vault.A.pass"), "backed up"));
        ASSERT_TRUE(Keychain::save(QStringLiteral("vide"), QByteArray()));
        ASSERT_TRUE(QDir().mkpath(dossier()));
    }
    void TearDown() override
    {
        // Resets every replaced tool, such as a lowered decompression bound or a replaced move
        // function, then drops the staged file and the setting that changerApresSauvegarde added.
        SauvegardeComplete::outilsRestauration::retablir();
        QFile::remove(SauvegardeComplete::baseEnAttente());
        static_cast<void>(UserDefaults::standard().remove(QStringLiteral("vrn.absente")));
    }

    QString dossier() const
    {
        // The folder that each test writes its backup into and prepares from.
        return m_dossiers.path(QStringLiteral("Coffre/2025-03-01_0930"));
    }
    // Writes the three files of a full backup of the current state by the backup's own producers and its
    // ".age" rule; `cle` empty writes them in clear.
    void sauvegarder(const QString& cle)
    {
        // The backed-up database is a snapshot of a separate store holding a single site, so a
        // staged database can be told apart by that site's name.
        const QString source = m_dossiers.path(QStringLiteral("live.store"));
        ecrireBase(source, QStringLiteral("Sauvegardé"));
        const Result<QByteArray> base = SauvegardeComplete::donneesInstantane(source);
        ASSERT_TRUE(base.ok()) << base.errorMessage().toStdString();
        ecrireFichier(SauvegardeComplete::nomBase, *base, cle);
        const Result<QByteArray> trousseau = SauvegardeComplete::donneesTrousseau();
        ASSERT_TRUE(trousseau.ok());
        ecrireFichier(SauvegardeComplete::nomTrousseau, *trousseau, cle);
        // The settings are captured at this point, while the refresh value is still 15.
        const Result<QByteArray> reglages = SauvegardeComplete::donneesReglages();
        ASSERT_TRUE(reglages.ok());
        ecrireFichier(SauvegardeComplete::nomReglages, *reglages, cle);
    }
    void ecrireFichier(const QString& nom, const QByteArray& donnees, const QString& cle)
    {
        // When cle is non-empty the file is encrypted for that recipient, and the cases below look
        // for it under the name with ".age" appended.
        const Result<void> ecrit = SauvegardeGit::ecrire(donnees, QDir(dossier()).filePath(nom), cle);
        ASSERT_TRUE(ecrit.ok()) << ecrit.errorMessage().toStdString();
    }
    // What changes after the backup: the restore must bring it back, or leave it.
    void changerApresSauvegarde()
    {
        // The restore should put "vault.A.pass" back, leave "vide" alone because it was empty in
        // the backup, keep "autre.compte", remove "vrn.absente" and bring the refresh back from 99
        // to 15.
        ASSERT_TRUE(Keychain::save(QStringLiteral("vault.A.pass"), "changed since"));
        ASSERT_TRUE(Keychain::save(QStringLiteral("vide"), "set since"));
        ASSERT_TRUE(Keychain::save(QStringLiteral("autre.compte"), "not in the backup"));
        ASSERT_TRUE(UserDefaults::standard().setValue(QStringLiteral("vrn.absente"), QStringLiteral("x")).ok());
        AppSettings::shared().setRefreshMinutes(99);
    }
    Etat etat() const
    {
        Etat e;
        for (const QString& compte : Keychain::tousLesComptes()) {
            // value_or makes an item that fails to load compare equal to an empty one.
            e.trousseau.insert(compte, Keychain::load(compte).value_or(QByteArray()));
        }
        e.reglages = UserDefaults::standard().dictionary();
        e.reglagesSurDisque = contenu(UserDefaults::standard().path());
        e.attente = contenu(SauvegardeComplete::baseEnAttente());
        return e;
    }
    Result<void> preparer()
    {
        // The preparation runs as a task, and waitForTask blocks until its result is ready.
        return fakes::waitForTask(SauvegardeComplete::preparer(dossier()));
    }
    QStringList temporairesLaisses() const
    {
        // Lists scratch files named "restauration-…" in the app folder. The negative lookahead
        // leaves out the staged store and the report, which are meant to remain.
        return QDir(SauvegardeComplete::dossierApp())
            .entryList({QStringLiteral("restauration-*")}, QDir::Files | QDir::Hidden)
            .filter(QRegularExpression(QStringLiteral("^restauration-(?!en-attente|rapport)")));
    }

    backupTest::PrivateFolders m_dossiers;
    MemoryKeychain m_trousseau;
    // Members are destroyed in reverse order, so the guard, which holds a pointer to m_trousseau,
    // goes before the keychain it points to.
    KeychainGuard m_guard{&m_trousseau};
    backupTest::AgeKeys m_cles;
};
} // namespace

TEST_F(RestaurationPreparation, StagesTheDatabaseRestoresTheKeychainAndReplacesTheSettings)
{
    sauvegarder(m_cles.recipient);
    changerApresSauvegarde();
    // The spy is created after the changes, so it records only the signals emitted by the
    // preparation.
    QSignalSpy changements(&AppSettings::shared(), &AppSettings::changed);

    const Result<void> prepare = preparer();
    ASSERT_TRUE(prepare.ok()) << prepare.errorMessage().toStdString();

    EXPECT_TRUE(SauvegardeComplete::estBaseVarnetholm(SauvegardeComplete::baseEnAttente()));
    EXPECT_EQ(nomsDesSites(SauvegardeComplete::baseEnAttente()), QStringList{QStringLiteral("Sauvegardé")});
    EXPECT_EQ(temporairesLaisses(), QStringList());
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.A.pass")), QByteArray("backed up"));
    EXPECT_EQ(Keychain::load(QStringLiteral("vide")), QByteArray("set since")) << "an empty item is skipped";
    EXPECT_EQ(Keychain::load(QStringLiteral("autre.compte")), QByteArray("not in the backup"));
    // The settings are replaced as a whole: a key that is absent from the backup is removed, not
    // kept.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("vrn.absente")));
    EXPECT_EQ(AppSettings::shared().refreshMinutes(), 15);
    bool signale = false;
    // Looks for a changed signal whose first argument is refreshMinutes. This shows that the
    // shared settings object was notified, not just that the file changed.
    for (const QList<QVariant>& signal : std::as_const(changements)) {
        signale = signale || signal.at(0).value<AppSettings::Setting>() == AppSettings::Setting::refreshMinutes;
    }
    EXPECT_TRUE(signale);
}

TEST_F(RestaurationPreparation, ABinarySettingsFileInClearIsReadToo)
{
    // Gives the backup a known value, so the binary file that replaces it carries something to
    // check.
    AppSettings::shared().setAgePublicKey(QStringLiteral("binary"));
    sauvegarder(QString());
    const QString reglages = QDir(dossier()).filePath(SauvegardeComplete::nomReglages);
    int statut = -1;
    // plistlib reads the backed-up settings from stdin and writes the same data back in binary
    // property-list format.
    const QByteArray binaire = backupTest::python(
        QStringLiteral("import plistlib, sys\n"
                       "sys.stdout.buffer.write(plistlib.dumps(plistlib.loads(sys.stdin.buffer.read()), "
                       "fmt=plistlib.FMT_BINARY))"),
        {},
        contenu(reglages),
        statut);
    ASSERT_EQ(statut, 0);
    // "bplist00" is the header of a binary property list.
    ASSERT_TRUE(binaire.startsWith("bplist00"));
    // The converted file is written to the side and then renamed over the original, which is
    // removed first because QFile::rename does not overwrite.
    backupTest::writeFile(reglages + QStringLiteral(".tmp"), binaire);
    ASSERT_TRUE(QFile::remove(reglages));
    ASSERT_TRUE(QFile::rename(reglages + QStringLiteral(".tmp"), reglages));
    // Changed after the backup, so the check below can only pass if the value came from the binary
    // file.
    AppSettings::shared().setAgePublicKey(QStringLiteral("changed since"));

    ASSERT_TRUE(preparer().ok());
    EXPECT_EQ(AppSettings::shared().agePublicKey(), QStringLiteral("binary"));
    EXPECT_EQ(UserDefaults::standard().value(QStringLiteral("vrn.agePublicKey")), QVariant(QStringLiteral("binary")));
    // Clears the key so that later tests do not inherit it.
    AppSettings::shared().setAgePublicKey(QString());
}

TEST_F(RestaurationPreparation, AFailureLeavesKeychainSettingsAndPendingFileAsTheyWere)
{
    struct Case
    {
        const char* name;
        std::function<void()> preparerDossier;
        QString erreur; // the whole message, or its beginning when it ends with "…"
        // When set, the keychain refuses writes only after the folder and the changes are in
        // place.
        bool refuser = false;
    };
    const backupTest::AgeKeys autres = backupTest::newAgeKeys();
    const auto sansBase = [this] {
        sauvegarder(m_cles.recipient);
        // Leaves a backup that has the keychain and settings files but no database.
        QFile::remove(QDir(dossier()).filePath(SauvegardeComplete::nomBase + QStringLiteral(".age")));
    };
    const auto tronquee = [this] {
        sauvegarder(QString());
        const QString source = m_dossiers.path(QStringLiteral("live.store"));
        // The first 4096 bytes of the store, deflated, decompress without error but give a cut-off
        // database that the preparation finds unreadable.
        const Result<QByteArray> moitie = compression::deflateRaw(contenu(source).left(4096));
        ecrireFichier(SauvegardeComplete::nomBase, *moitie, QString());
    };
    const auto trousseauCasse = [this] {
        sauvegarder(QString());
        // A keychain entry that has an account and no other field.
        ecrireFichier(SauvegardeComplete::nomTrousseau, R"([{"compte": "vault.A.pass"}])", QString());
    };
    // What a damaged or crafted folder may hold in place of a file.
    const auto remplacer = [this](const QString& nom, const std::function<void(const QString&)>& faire) {
        // Removes the real file so that the callback can put something else at that path.
        const QString chemin = QDir(dossier()).filePath(nom);
        QFile::remove(chemin);
        faire(chemin);
    };
    const auto bombe = [this] {
        sauvegarder(QString());
        // A few kilobytes that inflate to 64 MiB, against a bound lowered to 8 MiB for the test.
        SauvegardeComplete::outilsRestauration::remplacerTailleMaxBaseDecompressee(qint64(8) << 20);
        const Result<QByteArray> zeros = compression::deflateRaw(QByteArray(64 << 20, '\0'));
        ecrireFichier(SauvegardeComplete::nomBase, *zeros, QString());
    };
    const auto profond = [this] {
        sauvegarder(QString());
        // 200,000 nested arrays; the expected message shows the reader stopping with a nesting
        // error.
        const QByteArray niveaux = QByteArray("<array>").repeated(200000) + QByteArray("</array>").repeated(200000);
        ecrireFichier(SauvegardeComplete::nomReglages,
                      "<?xml version=\"1.0\"?><plist version=\"1.0\">" + niveaux + "</plist>",
                      QString());
    };
    const QString nomBaseChiffree = SauvegardeComplete::nomBase + QStringLiteral(".age");
    const Case cases[] = {
        {"no database file", sansBase, SauvegardeComplete::messageSansBase()},
        {"a raw-DEFLATE bomb",
         bombe,
         QStringLiteral("base-varnetholm.sqlite.zlib : zlib: the content is larger than 8 MiB")},
        {"a deep property list", profond, QStringLiteral("reglages.plist : line 1: nested too deeply")},
        {"a keychain file linked to /dev/zero",
         [&] {
             sauvegarder(QString());
             remplacer(SauvegardeComplete::nomTrousseau, backupTest::linkToDevZero);
         },
         Restauration::messageFichierNonOrdinaire(SauvegardeComplete::nomTrousseau)},
        {"a database linked to /dev/zero",
         [&] {
             sauvegarder(m_cles.recipient);
             remplacer(nomBaseChiffree, backupTest::linkToDevZero);
         },
         Restauration::messageFichierNonOrdinaire(nomBaseChiffree)},
        {"a settings file that is a FIFO",
         [&] {
             sauvegarder(QString());
             remplacer(SauvegardeComplete::nomReglages, backupTest::makeFifo);
         },
         Restauration::messageFichierNonOrdinaire(SauvegardeComplete::nomReglages)},
        {"an oversized keychain file",
         [&] {
             sauvegarder(QString());
             // A sparse file one byte over the document limit, so the size check fires without the
             // test filling the disk.
             remplacer(SauvegardeComplete::nomTrousseau, backupTest::sparseFile(Restauration::tailleMaxDocument + 1));
         },
         Restauration::messageFichierTropVolumineux(SauvegardeComplete::nomTrousseau, Restauration::tailleMaxDocument)},
        {"an oversized encrypted database",
         [&] {
             sauvegarder(m_cles.recipient);
             // The encrypted database is checked against the larger database limit, and twice that
             // limit exceeds it.
             remplacer(nomBaseChiffree, backupTest::sparseFile(Restauration::tailleMaxBase * 2));
         },
         Restauration::messageFichierTropVolumineux(nomBaseChiffree, Restauration::tailleMaxBase)},
        {"a key that is not ours", [&] { sauvegarder(autres.recipient); }, QStringLiteral("age : …")},
        {"a truncated database",
         tronquee,
         QStringLiteral("La base de cette sauvegarde est illisible : rien n'a été modifié.")},
        {"a malformed keychain file", trousseauCasse, QStringLiteral("trousseau.json : …")},
        {"a keychain that refuses every write",
         [this] { sauvegarder(m_cles.recipient); },
         SauvegardeComplete::messageTrousseauRefuse(2), // the age key and "vault.A.pass"; "vide" is empty
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes are re-enabled first: the previous case may have left them refused, and the
        // resets below need to write.
        m_trousseau.setRefusesWrites(false);
        // Puts the keychain back to its SetUp state, undoing what the previous case's
        // changerApresSauvegarde added and changed.
        ASSERT_TRUE(Keychain::delete_(QStringLiteral("autre.compte")));
        ASSERT_TRUE(Keychain::save(QStringLiteral("vault.A.pass"), "backed up"));
        ASSERT_TRUE(Keychain::save(QStringLiteral("vide"), QByteArray()));
        QDir(dossier()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dossier()));
        c.preparerDossier();
        changerApresSauvegarde();
        // The refusal starts only now, so the backup and the changes above could still be written.
        m_trousseau.setRefusesWrites(c.refuser);
        // A staged file with known content, which a failed preparation must leave untouched.
        backupTest::writeFile(SauvegardeComplete::baseEnAttente(), "an older staged restore");
        const Etat avant = etat();

        const Result<void> prepare = preparer();
        ASSERT_FALSE(prepare.ok());
        // Restored right away, so a lowered bound does not carry over to the next case.
        SauvegardeComplete::outilsRestauration::retablir();
        if (c.erreur.endsWith(QStringLiteral("…"))) {
            // chopped(1) removes the trailing "…" (one character), leaving the prefix the message
            // must start with.
            EXPECT_TRUE(prepare.errorMessage().startsWith(c.erreur.chopped(1))) << prepare.errorMessage().toStdString();
        } else {
            EXPECT_EQ(prepare.errorMessage(), c.erreur);
        }
        EXPECT_TRUE(etat() == avant);
        EXPECT_EQ(temporairesLaisses(), QStringList());
        // The refresh is still 99: the settings were not replaced in any failing case.
        EXPECT_EQ(AppSettings::shared().refreshMinutes(), 99);
    }
    m_trousseau.setRefusesWrites(false);
}

TEST_F(RestaurationPreparation, ARefusalMidwayKeepsThatSecretAndTheItemsBeforeItHoldTheBackup)
{
    // An account backed up alongside "vault.A.pass" and then changed, showing which items were
    // written before the refusal.
    ASSERT_TRUE(Keychain::save(QStringLiteral("aaa.premier"), "first backed up"));
    sauvegarder(m_cles.recipient);
    changerApresSauvegarde();
    ASSERT_TRUE(Keychain::save(QStringLiteral("aaa.premier"), "first changed since"));
    backupTest::writeFile(SauvegardeComplete::baseEnAttente(), "an older staged restore");
    // Only this one account is refused; every other write goes through.
    m_trousseau.setRefusedAccount(QStringLiteral("vault.A.pass"));

    const Result<void> prepare = preparer();
    ASSERT_FALSE(prepare.ok());
    // "aaa.premier" and the age key went in before the refusal; "vide" holds no data.
    EXPECT_EQ(prepare.errorMessage(), SauvegardeComplete::messageTrousseauRefuse(1));
    EXPECT_EQ(Keychain::load(QStringLiteral("aaa.premier")), QByteArray("first backed up"));
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.A.pass")), QByteArray("changed since"));
    // The staged database and the settings are untouched after the keychain refusal.
    EXPECT_EQ(contenu(SauvegardeComplete::baseEnAttente()), QByteArray("an older staged restore"));
    EXPECT_EQ(AppSettings::shared().refreshMinutes(), 99);
    EXPECT_EQ(temporairesLaisses(), QStringList());

    // A second attempt with nothing refused succeeds, so a partial keychain restore can still be
    // completed.
    m_trousseau.setRefusedAccount(QString());
    ASSERT_TRUE(preparer().ok()) << "a new attempt restores everything";
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.A.pass")), QByteArray("backed up"));
    EXPECT_EQ(AppSettings::shared().refreshMinutes(), 15);
}

TEST_F(RestaurationPreparation, SettingsThatCannotBeWrittenStopThePreparationBeforeTheKeychainAndTheStaging)
{
    sauvegarder(m_cles.recipient);
    changerApresSauvegarde();
    backupTest::writeFile(SauvegardeComplete::baseEnAttente(), "an older staged restore");
    const Etat avant = etat();
    // The settings file cannot be replaced: a folder stands at its place.
    const QString chemin = UserDefaults::standard().path();
    // The real settings file is moved aside and a folder takes its path, so replacing the file
    // fails.
    ASSERT_TRUE(QFile::rename(chemin, chemin + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkpath(chemin));
    // A file inside keeps the folder from being empty.
    backupTest::writeFile(QDir(chemin).filePath(QStringLiteral("inside")), "x");

    const Result<void> prepare = preparer();
    // The setup is undone before any ASSERT, so a failing check cannot leave a folder at the
    // settings path for later tests.
    ASSERT_TRUE(QDir(chemin).removeRecursively());
    ASSERT_TRUE(QFile::rename(chemin + QStringLiteral(".kept"), chemin));
    const Etat apres = etat(); // the settings file back at its place, as it was

    ASSERT_FALSE(prepare.ok());
    // The system's reason sits between the parentheses, so only the start and end of the message
    // are fixed.
    EXPECT_TRUE(prepare.errorMessage().startsWith(QStringLiteral("Les réglages de cette sauvegarde n'ont pas pu être "
                                                                 "écrits (")))
        << prepare.errorMessage().toStdString();
    EXPECT_TRUE(prepare.errorMessage().endsWith(QStringLiteral(") : rien n'a été modifié.")));
    EXPECT_TRUE(apres == avant);
    EXPECT_EQ(AppSettings::shared().refreshMinutes(), 99);
    EXPECT_EQ(temporairesLaisses(), QStringList());

    // Once the settings can be written, they are on disk before the restart reads them.
    ASSERT_TRUE(preparer().ok());
    // Reads the file itself rather than the in-memory settings, proving the values reached disk.
    const Result<QVariant> surDisque = propertylist::read(contenu(chemin));
    ASSERT_TRUE(surDisque.ok()) << surDisque.errorMessage().toStdString();
    // Integers from a property list read back as qint64, hence the explicit type.
    EXPECT_EQ(surDisque->toMap().value(QStringLiteral("vrn.refreshMinutes")), QVariant(qint64(15)));
    EXPECT_FALSE(surDisque->toMap().contains(QStringLiteral("vrn.absente")));
}

TEST(RestaurationMessages, EachLanguageHasItsOwnWording)
{
    for (const char* langue : {"fr", "en", "es", "de"}) {
        SCOPED_TRACE(langue);
        AppSettings::shared().setLanguageChoice(QLatin1String(langue));
        // The database file name appears untranslated in every language.
        EXPECT_TRUE(SauvegardeComplete::messageSansBase().contains(QStringLiteral("base-varnetholm.sqlite.zlib")));
        EXPECT_TRUE(SauvegardeComplete::messageTrousseauRefuse(3).contains(QStringLiteral("3")));
        // With a count of 1, no unfilled "%" placeholder may remain in the wording.
        EXPECT_FALSE(SauvegardeComplete::messageTrousseauRefuse(1).contains(QStringLiteral("%")));
    }
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    EXPECT_EQ(SauvegardeComplete::messageTrousseauRefuse(2),
              QStringLiteral("The keychain refused to store the items: 2 accounts not restored. The database and the "
                             "settings were not changed."));
    // Goes back to French, the language the other tests compare messages in.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
}

namespace
{
// The four places of a swap in a folder of its own.
class RestaurationBascule : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Resets the move function that a test may have replaced.
        SauvegardeComplete::outilsRestauration::retablir();
    }

    QString chemin(const QString& nom) const
    {
        // Every path lives in a QTemporaryDir that is deleted with the fixture.
        return m_dossier.filePath(nom);
    }
    QString base() const
    {
        return chemin(QStringLiteral("Varnetholm.store"));
    }
    QString attente() const
    {
        return chemin(QStringLiteral("restauration-en-attente.store"));
    }
    QString archives() const
    {
        return chemin(QStringLiteral("Archives"));
    }
    QString rapport() const
    {
        return chemin(QStringLiteral("restauration-rapport.txt"));
    }
    std::optional<QString> basculer() const
    {
        // Returns nullopt when there is nothing to swap; otherwise it returns the line written to
        // the report.
        return SauvegardeComplete::appliquerRestaurationEnAttente(base(), attente(), archives(), rapport());
    }
    // The line's moment: "2025-03-01 08:30:12 +0000".
    static QString moment()
    {
        // Only the +0000 offset matches, so the time must be written in UTC.
        return QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000)");
    }
    // The live store with its WAL and shared-memory companion files, as SQLite keeps them.
    void ecrireVivante()
    {
        backupTest::writeFile(base(), "live");
        backupTest::writeFile(base() + QStringLiteral("-wal"), "live wal");
        backupTest::writeFile(base() + QStringLiteral("-shm"), "live shm");
    }

    QTemporaryDir m_dossier;
};
} // namespace

TEST_F(RestaurationBascule, WithoutAPendingFileNothingHappens)
{
    backupTest::writeFile(rapport(), "earlier report\n");
    // With no pending file the report keeps its earlier content and no Archives folder is created.
    EXPECT_EQ(basculer(), std::nullopt);
    EXPECT_EQ(contenu(rapport()), QByteArray("earlier report\n"));
    EXPECT_FALSE(QFile::exists(archives()));
}

TEST_F(RestaurationBascule, TheLiveStoreAndItsCompanionsAreArchivedAndThePendingOneTakesItsPlace)
{
    ecrireVivante();
    ecrireBase(attente(), QStringLiteral("Restauré"));
    const QByteArray restauree = contenu(attente());

    const std::optional<QString> ligne = basculer();
    ASSERT_TRUE(ligne.has_value());
    // Group 1 captures the archive folder's timestamp, which is then used to find that folder.
    const QRegularExpression attendue(QStringLiteral("^") + moment()
                                      + QStringLiteral(" — sauvegarde restaurée\\. Ancienne base archivée dans ")
                                      + QRegularExpression::escape(archives())
                                      + QStringLiteral("/avant-restauration-(\\d{4}-\\d\\d-\\d\\d_\\d{6})\\.$"));
    const QRegularExpressionMatch trouve = attendue.match(*ligne);
    ASSERT_TRUE(trouve.hasMatch()) << ligne->toStdString();
    // The report holds exactly the returned line followed by one newline.
    EXPECT_EQ(contenu(rapport()), (*ligne + QLatin1Char('\n')).toUtf8());

    const QString archive = QDir(archives()).filePath(QStringLiteral("avant-restauration-") + trouve.captured(1));
    // All three files move together, and the sorted listing fixes their order.
    EXPECT_EQ(noms(archive),
              (QStringList{QStringLiteral("Varnetholm.store"),
                           QStringLiteral("Varnetholm.store-shm"),
                           QStringLiteral("Varnetholm.store-wal")}));
    EXPECT_EQ(contenu(QDir(archive).filePath(QStringLiteral("Varnetholm.store-wal"))), QByteArray("live wal"));
    EXPECT_EQ(contenu(QDir(archive).filePath(QStringLiteral("Varnetholm.store"))), QByteArray("live"));
    EXPECT_EQ(contenu(base()), restauree);
    // The old companion files must not stay beside the restored database, because SQLite would
    // read them together with it.
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(base() + QStringLiteral("-shm")));
    EXPECT_FALSE(QFile::exists(attente()));
}

TEST_F(RestaurationBascule, WithoutALiveStoreTheArchiveFolderIsEmpty)
{
    ecrireBase(attente(), QStringLiteral("Restauré"));
    const std::optional<QString> ligne = basculer();
    ASSERT_TRUE(ligne.has_value());
    EXPECT_TRUE(ligne->contains(QStringLiteral(" — sauvegarde restaurée. "))) << ligne->toStdString();
    const QStringList dossiers = noms(archives());
    ASSERT_EQ(dossiers.size(), 1);
    EXPECT_TRUE(dossiers.constFirst().startsWith(QStringLiteral("avant-restauration-")));
    // The archive folder is created even when there is no live store to put in it.
    EXPECT_EQ(noms(QDir(archives()).filePath(dossiers.constFirst())), QStringList());
    EXPECT_EQ(nomsDesSites(base()), QStringList{QStringLiteral("Restauré")});
}

TEST_F(RestaurationBascule, AnUnreadablePendingFileIsSetAsideAndTheLiveStoreStays)
{
    ecrireVivante();
    ecrireBase(chemin(QStringLiteral("entiere.store")), QStringLiteral("Restauré"));
    // Only the first 4096 bytes of a valid store, which makes an unreadable pending file.
    backupTest::writeFile(attente(), contenu(chemin(QStringLiteral("entiere.store"))).left(4096));
    const QByteArray tronquee = contenu(attente());

    const std::optional<QString> ligne = basculer();
    ASSERT_TRUE(ligne.has_value());
    const QRegularExpression attendue(QStringLiteral("^") + moment()
                                      + QStringLiteral(" — restauration refusée : base illisible, mise de côté dans ")
                                      + QRegularExpression::escape(archives())
                                      + QStringLiteral("/(restauration-refusee-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.store)\\. "
                                                       "Base active inchangée\\.$"));
    const QRegularExpressionMatch trouve = attendue.match(*ligne);
    ASSERT_TRUE(trouve.hasMatch()) << ligne->toStdString();
    // The set-aside file holds exactly the truncated bytes.
    EXPECT_EQ(contenu(QDir(archives()).filePath(trouve.captured(1))), tronquee);
    EXPECT_FALSE(QFile::exists(attente()));
    // Its check made no companions that a later staged file would be read with.
    EXPECT_EQ(QDir(m_dossier.path()).entryList({QStringLiteral("restauration-en-attente.store*")}, QDir::Files),
              QStringList());
    EXPECT_EQ(contenu(base()), QByteArray("live"));
    EXPECT_EQ(contenu(base() + QStringLiteral("-shm")), QByteArray("live shm"));
    EXPECT_EQ(contenu(rapport()), (*ligne + QLatin1Char('\n')).toUtf8());
}

TEST_F(RestaurationBascule, AFailedMovePutsEverythingBackAndKeepsThePendingFile)
{
    ecrireVivante();
    ecrireBase(attente(), QStringLiteral("Restauré"));
    const QByteArray restauree = contenu(attente());
    // Every move is a plain rename except one whose source ends in "-shm", which fails with the
    // given text.
    SauvegardeComplete::outilsRestauration::remplacerDeplacement(
        [](const QString& depuis, const QString& vers) -> Result<void> {
            if (depuis.endsWith(QStringLiteral("-shm"))) {
                return Error{QStringLiteral("Permission denied")};
            }
            QFile fichier(depuis);
            if (!fichier.rename(vers)) {
                return Error{fichier.errorString()};
            }
            return {};
        });

    const std::optional<QString> ligne = basculer();
    ASSERT_TRUE(ligne.has_value());
    // The failure text is quoted in parentheses, and the line points to the pending file, which is
    // left where it was.
    const QRegularExpression attendue(
        QStringLiteral("^") + moment()
        + QStringLiteral(" — restauration interrompue \\(Permission denied\\) : base active remise en place, "
                         "sauvegarde laissée dans ")
        + QRegularExpression::escape(attente()) + QStringLiteral("\\.$"));
    EXPECT_TRUE(attendue.match(*ligne).hasMatch()) << ligne->toStdString();
    EXPECT_EQ(contenu(base()), QByteArray("live"));
    EXPECT_EQ(contenu(base() + QStringLiteral("-wal")), QByteArray("live wal"));
    EXPECT_EQ(contenu(base() + QStringLiteral("-shm")), QByteArray("live shm"));
    // Every file is back in place and the pending file is intact, while the archive folder it
    // created stays behind, empty.
    EXPECT_EQ(contenu(attente()), restauree);
    const QStringList dossiers = noms(archives());
    ASSERT_EQ(dossiers.size(), 1);
    EXPECT_EQ(noms(QDir(archives()).filePath(dossiers.constFirst())), QStringList());
}

TEST_F(RestaurationBascule, TheAppStartSwapsAStagedStoreInBeforeItOpens)
{
    ecrireBase(base(), QStringLiteral("Avant"));
    ecrireBase(attente(), QStringLiteral("Restauré"));
    AppServices services;
    // Only the swap service comes from the real services; the rest keep their defaults.
    services.appliquerRestaurationEnAttente = appServices().appliquerRestaurationEnAttente;
    VarnetholmApp::Environment environnement;
    environnement.host = VarnetholmApp::Host::application;
    environnement.dossier = m_dossier.path();
    {
        VarnetholmApp app(std::move(services), environnement);
        ASSERT_NE(app.context(), nullptr);
        QStringList sites;
        for (Site* site : app.context()->fetch<Site>()) {
            sites.append(site->name);
        }
        EXPECT_EQ(sites, QStringList{QStringLiteral("Restauré")});
    }
    EXPECT_FALSE(QFile::exists(attente()));
    EXPECT_TRUE(QString::fromUtf8(contenu(rapport())).contains(QStringLiteral(" — sauvegarde restaurée. ")));
    const QStringList dossiers = noms(archives());
    ASSERT_EQ(dossiers.size(), 1);
    EXPECT_EQ(nomsDesSites(QDir(archives()).filePath(dossiers.constFirst() + QStringLiteral("/Varnetholm.store"))),
              QStringList{QStringLiteral("Avant")});
}

TEST(RestaurationHorodatage, LocalTimeToTheSecond)
{
    // The date and the time are joined by an underscore, with hours, minutes and seconds written
    // without separators.
    EXPECT_EQ(SauvegardeComplete::horodatage(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 12))),
              QStringLiteral("2025-03-01_093012"));
}

TEST(RestaurationRelance, TheShellStartsTheProgramOnceTheWatchedProcessHasEnded)
{
    QTemporaryDir dossier;
    // A folder name with a space, both kinds of quote and "$HOME", so any quoting mistake in the
    // shell line would change the path or expand a variable.
    const QString sousDossier = dossier.filePath(QStringLiteral("Mes apps \"l'autre\" $HOME"));
    ASSERT_TRUE(QDir().mkpath(sousDossier));
    const QString marque = dossier.filePath(QStringLiteral("lancé"));
    const QString programme = QDir(sousDossier).filePath(QStringLiteral("Varnetholm 'stand-in'"));
    // The script writes $0, the path it was started under, to the marker file. arg() fills only
    // %1, so printf's '%s' is left as it is.
    backupTest::writeFile(programme, QStringLiteral("#!/bin/sh\nprintf '%s' \"$0\" > \"%1\"\n").arg(marque).toUtf8());
    ASSERT_TRUE(QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess surveille;
    surveille.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(surveille.waitForStarted());
    const SauvegardeComplete::CommandeRelance commande =
        SauvegardeComplete::commandeRelance(programme, surveille.processId());
    EXPECT_EQ(commande.programme, QStringLiteral("/bin/sh"));
    // The pid and the program are passed as $1 and $0 rather than spliced into the script text.
    // kill -0 only checks that the process exists, and exec replaces the shell with the program.
    EXPECT_EQ(commande.arguments.value(1),
              QStringLiteral(R"(while kill -0 "$1" 2>/dev/null; do sleep 0.2; done; exec "$0")"));
    QProcess shell;
    shell.start(commande.programme, commande.arguments);
    ASSERT_TRUE(shell.waitForStarted());

    // A few polls of the shell go by while the watched process lives: the program must not start.
    EXPECT_FALSE(shell.waitForFinished(700));
    EXPECT_FALSE(QFile::exists(marque));

    surveille.kill();
    ASSERT_TRUE(surveille.waitForFinished()); // reaped: a zombie would still answer kill -0
    // Allows up to 10 s for the last poll and the program to finish.
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
    // The marker holds the exact path, proving that quotes and "$" reached the program intact.
    EXPECT_EQ(QString::fromUtf8(contenu(marque)), programme);
}
