// The File menu's backup and restore commands: the boxes and picker answered through Presenter, a fake owner
// authentication, the real git and age, a file-manager fake on a private bus and a stand-in relaunch program.
#include "backup/commandes/CommandesSauvegarde.h"

#include "BackupTestSupport.h"
#include "app/AppServices.h"
#include "app/startup/AppSchema.h"
#include "app/startup/VarnetholmApp.h"
#include "app/window/MainWindow.h"
#include "backup/Restauration.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/PrivateSessionBus.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TravailEnCours.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "vault/VaultSession.h"

#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
// Tests that drive the File menu's backup and restore commands of SauvegardeComplete from start to
// end, checking what the user is shown and what lands on disk. SetUp resets Presenter and the git
// helpers and removes any leftover active or staged database. It stores a fresh age key pair,
// points the settings at a private backup folder, and installs a script that only exits 0 as the
// program to relaunch. Each test queues its answers with Presenter::setNextChoice or setNextPath,
// calls sauvegarderDepuisMenu or restaurerDepuisMenu, and waits in attendreFin for the last
// command to finish. It then checks the recorded messages, the authentication prompts, the staged
// database and any relaunch processes. The last test opens real modal boxes and answers them from
// a timer that polls for the active modal widget.
const QString texteMessage =
    QStringLiteral("Choisissez le dossier daté de la sauvegarde à restaurer (dans « Coffre »).");
// The same label appears as the picker's accept button and as the first button of the merge
// confirmation.
const QString boutonRestaurer = QStringLiteral("Restaurer une sauvegarde…");
// Confirmation text shown when the chosen folder holds no database, for example depot() itself, so
// the restore is a merge rather than a full one.
const QString texteFusion =
    QStringLiteral("Les sites et accès de la sauvegarde seront ajoutés, et ceux déjà présents mis à jour avec leur "
                   "contenu sauvegardé. Rien n'est supprimé : une fiche absente de la sauvegarde reste intacte.");

// Starts with a space because it is appended directly to texteComplet when the folder has the
// database but no keychain file.
const QString texteSansTrousseau =
    QStringLiteral(" Cette sauvegarde ne contient pas le trousseau : il restera tel qu'il est.");

// %1 is the dated folder's name, for example "2025-03-01_0930", even when the user picked a file
// inside that folder.
QString texteComplet(const QString& nom)
{
    return QStringLiteral("Varnetholm va revenir à l'état de la sauvegarde « %1 » : toute la base (sites, suivi "
                          "Développement, gestion, historique), tout le trousseau et les réglages. La base actuelle "
                          "est d'abord archivée dans Archives : rien n'est effacé. L'app redémarre ensuite.")
        .arg(nom);
}

// The processes whose command line holds `argument`: the relaunch shells started for a stand-in program.
QList<qint64> commandesProcessusAvec(const QString& argument)
{
    // Collected across every /proc entry, so more than one shell can match.
    QList<qint64> pids;
    // Encoded the way file names are, so it can be compared byte for byte with the raw
    // command-line bytes.
    const QByteArray attendu = QFile::encodeName(argument);
    // Only numeric entries are processes; entries such as "self" fail the toLongLong check and are
    // skipped.
    for (const QString& nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        const qint64 pid = nom.toLongLong(&nombre);
        if (!nombre) {
            continue;
        }
        // A process that exits during the scan simply fails to open and is not counted.
        QFile ligne(QStringLiteral("/proc/%1/cmdline").arg(nom));
        // cmdline holds argv separated by NUL bytes, so one whole argument must equal the path; a
        // longer argument that merely contains it does not match.
        if (ligne.open(QIODevice::ReadOnly) && ligne.readAll().split('\0').contains(attendu)) {
            pids.append(pid);
        }
    }
    return pids;
}

// Names come back in fetch order; AMergeShowsItsSummary sorts them before comparing.
QStringList commandesNomsDesSites(store::ModelContext& context)
{
    QStringList noms;
    for (Site* site : context.fetch<Site>()) {
        noms.append(site->name);
    }
    return noms;
}

Site* commandesNouveauSite(store::ModelContext& context, const QString& nom)
{
    return context.insert(std::make_unique<Site>(nom,
                                                 QStringLiteral("https://%1.example.org").arg(nom.toLower()),
                                                 QString(),
                                                 QString(),
                                                 QString(),
                                                 0,
                                                 200,
                                                 nullptr));
}

// Member order matters: m_session takes pointers to m_authentification and m_horloge, which are
// declared before it, and m_base is declared last so the store closes first.
class CommandesSauvegarde : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Presenter::reset();
        SauvegardeGit::outils::retablir();
        // An ASSERT in SetUp stops the test before its body runs if the private app folder cannot
        // be made.
        ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
        // Removing both files lets the tests treat a later existence of baseEnAttente as proof
        // that a restore was staged, and keeps an earlier run's sites out of ouvrirBase.
        QFile::remove(SauvegardeComplete::baseEnAttente());
        QFile::remove(SauvegardeComplete::baseActive());

        // The secret goes into the keychain under the account restores read, and the recipient
        // becomes the public key, so backups are encrypted and can be decrypted again.
        m_cles = backupTest::newAgeKeys();
        ASSERT_FALSE(m_cles.recipient.isEmpty());
        ASSERT_TRUE(Keychain::save(Restauration::compteCleAge(), m_cles.secret.toUtf8()));
        AppSettings& reglages = AppSettings::shared();
        // French is chosen because most tests compare the alert texts word for word in French.
        reglages.setLanguageChoice(QStringLiteral("fr"));
        // depot() is the "Coffre" folder under this directory, where the dated folders are
        // written.
        reglages.setBackupDir(m_dossiers.path(QStringLiteral("backup")));
        reglages.setAgePublicKey(m_cles.recipient);

        m_remplacant = m_dossiers.path(QStringLiteral("Varnetholm stand-in"));
        // The relaunch program exits at once; the tests only look for the shell that will start
        // it, through commandesProcessusAvec.
        backupTest::writeFile(m_remplacant, "#!/bin/sh\nexit 0\n");
        ASSERT_TRUE(QFile::setPermissions(m_remplacant, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The third member is the bus connection used to reveal a folder; nullopt here, and
        // ASuccessShowsTheRunsText... replaces it with a private bus.
        SauvegardeComplete::outilsCommandes::remplacer({&m_session, m_remplacant, std::nullopt});
    }

    void TearDown() override
    {
        // Ends every process whose command line names the script before the helpers are restored,
        // so no relaunch shell started by a full-restore test outlives the test.
        for (const qint64 pid : commandesProcessusAvec(m_remplacant)) {
            ::kill(pid_t(pid), SIGTERM); // a relaunch shell that waits for this test to end
        }
        // Restores the real session, program and bus used by the commands, and the real git path
        // that one test replaces.
        SauvegardeComplete::outilsCommandes::retablir();
        SauvegardeGit::outils::retablir();
        Presenter::reset();
        QFile::remove(SauvegardeComplete::baseEnAttente());
    }

    store::ModelContext& ouvrirBase()
    {
        // The store stays in m_base, so the returned context lives until the test ends or resets
        // m_base, as the full-restore test does to act as if no store opened.
        auto ouverte = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
        EXPECT_TRUE(ouverte.ok()) << ouverte.errorMessage().toStdString();
        m_base = std::move(ouverte).value();
        return m_base->mainContext();
    }

    // Polls the last command's task while processing events, so the command's coroutine and its
    // alerts can run; the test fails after 120 seconds.
    static void attendreFin()
    {
        ASSERT_TRUE(
            processEventsUntil([] { return SauvegardeComplete::outilsCommandes::finDerniereCommande().isFinished(); },
                               120s));
    }

    QString depot() const
    {
        return m_dossiers.path(QStringLiteral("backup/Coffre"));
    }

    // A real backup of the open store with the key; the result alert is answered "OK".
    QString sauvegarder(store::ModelContext& context)
    {
        // Choice 0 answers the result alert with "OK"; resetting afterwards clears that alert, so
        // the calling test counts only its own messages.
        Presenter::setNextChoice(0);
        SauvegardeComplete::sauvegarderDepuisMenu(context);
        attendreFin();
        // dernierDossier returns the newest dated folder under depot(), which is the one this
        // backup just wrote.
        const std::optional<QString> dossier = SauvegardeGit::dernierDossier(depot());
        EXPECT_TRUE(dossier.has_value());
        Presenter::reset();
        // An empty string comes back when no dated folder exists, after the EXPECT above has
        // already failed.
        return dossier.value_or(QString());
    }

    // A dated folder holding only what `fichiers` names (empty files).
    QString dossierAvec(const QString& nom, const QStringList& fichiers)
    {
        // The folder and depot() are created as needed; each named file holds the single byte "x",
        // enough for the commands to tell which files are present.
        const QString dossier = QDir(depot()).filePath(nom);
        EXPECT_TRUE(QDir().mkpath(dossier));
        for (const QString& fichier : fichiers) {
            backupTest::writeFile(QDir(dossier).filePath(fichier), "x");
        }
        return dossier;
    }

    backupTest::PrivateFolders m_dossiers;
    MemoryKeychain m_trousseau;
    // While this guard lives, Keychain::save and load use the in-memory keychain, so no test
    // touches the user's real keychain.
    KeychainGuard m_guard{&m_trousseau};
    FakeOwnerAuthenticator m_authentification;
    VirtualClock m_horloge;
    // The session sees the owner's answers through m_authentification and time through m_horloge;
    // the two lambdas return the values written in them.
    VaultSession m_session{{&m_authentification,
                            &m_horloge,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    backupTest::AgeKeys m_cles;
    QString m_remplacant;
    std::unique_ptr<store::Store> m_base;
};
} // namespace

// A destination of only spaces and a tab counts as none: the refusal comes at once, so there is no
// task to wait for and no prompt.
TEST_F(CommandesSauvegarde, ADestinationOfSpacesIsRefusedBeforeAnyAuthentication)
{
    store::ModelContext& context = ouvrirBase();
    AppSettings::shared().setBackupDir(QStringLiteral(" \t  "));
    Presenter::setNextChoice(0); // "OK"

    SauvegardeComplete::sauvegarderDepuisMenu(context);

    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, QStringLiteral("Sauvegarde"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Choisissez d'abord un dossier de destination."));
    EXPECT_EQ(messages[0].actions, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(m_authentification.prompts.isEmpty());
}

TEST_F(CommandesSauvegarde, ARefusedAuthenticationWritesNothing)
{
    store::ModelContext& context = ouvrirBase();
    // The single queued answer refuses the owner authentication.
    m_authentification.answers = {Answer::refused};
    Presenter::setNextChoice(0); // "OK"

    SauvegardeComplete::sauvegarderDepuisMenu(context);
    attendreFin();

    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Authentification refusée."));
    EXPECT_EQ(messages[0].actions, QStringList{QStringLiteral("OK")});
    // Neither the Coffre folder nor an unlocked session is left behind after a refusal.
    EXPECT_FALSE(QFile::exists(depot()));
    EXPECT_FALSE(m_session.unlocked());
}

TEST_F(CommandesSauvegarde, ASuccessShowsTheRunsTextAndRevealsTheNewestDatedFolder)
{
    // The file manager runs on a private session bus, so revealing the folder is recorded as a
    // call instead of opening a real window.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startFileManager()) << bus.error().toStdString();
    SauvegardeComplete::outilsCommandes::remplacer({&m_session, m_remplacant, bus.connection()});
    store::ModelContext& context = ouvrirBase();
    commandesNouveauSite(context, QStringLiteral("Blog"));
    ASSERT_TRUE(context.save().ok());
    // An older dated folder already exists, so the reveal must pick the newest folder and not this
    // one.
    dossierAvec(QStringLiteral("2000-01-01_0000"), {}); // an older dated folder
    QSignalSpy travail(&TravailEnCours::shared(), &TravailEnCours::changed);
    // Choice 1 is the reveal button, the second action of the success alert.
    Presenter::setNextChoice(1); // "Afficher dans le gestionnaire de fichiers"

    SauvegardeComplete::sauvegarderDepuisMenu(context);
    EXPECT_TRUE(Presenter::messages().isEmpty()); // returned at once; the run goes on
    attendreFin();

    const std::optional<QString> dernier = SauvegardeGit::dernierDossier(depot());
    ASSERT_TRUE(dernier.has_value());
    EXPECT_NE(QDir(*dernier).dirName(), QStringLiteral("2000-01-01_0000"));
    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, QStringLiteral("Sauvegarde"));
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Sauvegarde enregistrée")))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].actions,
              (QStringList{QStringLiteral("OK"), QStringLiteral("Afficher dans le gestionnaire de fichiers")}));
    EXPECT_TRUE(m_session.unlocked()); // the session stays open
    // The busy bar showed the command while it worked, and went away before the alert.
    ASSERT_EQ(travail.size(), 2);
    EXPECT_EQ(travail[0][0].toString(), QStringLiteral("Sauvegarder maintenant"));
    EXPECT_EQ(travail[1][0].toString(), QString());

    std::vector<PrivateSessionBus::Call> appels;
    // The reveal reaches the bus asynchronously, so the test polls until a call arrives.
    ASSERT_TRUE(processEventsUntil([&] {
        appels = bus.fileManagerCalls();
        return !appels.empty();
    }));
    ASSERT_EQ(appels.size(), 1u);
    // The first argument is a list holding one fully encoded file URL, that of the newest dated
    // folder.
    EXPECT_EQ(qdbus_cast<QStringList>(appels[0].arguments[0]),
              QStringList{QUrl::fromLocalFile(*dernier).toString(QUrl::FullyEncoded)});
}

TEST_F(CommandesSauvegarde, AFailingRunShowsItsTextAndOffersTheFinderOnlyWithADatedFolder)
{
    struct Cas
    {
        const char* nom;
        std::function<void()> preparer;
        bool finder;
    };
    // finder states whether the failure alert also offers the reveal button, which appears only
    // once a dated folder exists.
    const QList<Cas> cas{
        {"a bad key fails after the dated folder exists",
         [] { AppSettings::shared().setAgePublicKey(QStringLiteral("age1pasunecle")); },
         true},
        {"a destination under a file fails before any folder",
         [this] {
             // A regular file where a folder should be makes the destination impossible to create,
             // so no dated folder exists.
             backupTest::writeFile(m_dossiers.path(QStringLiteral("fichier")), "x");
             AppSettings::shared().setBackupDir(m_dossiers.path(QStringLiteral("fichier/backup")));
         },
         false},
    };
    store::ModelContext& context = ouvrirBase();
    // Both cases share one open store; Presenter is reset each time so only that run's alert is
    // counted.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Presenter::reset();
        Presenter::setNextChoice(0); // "OK"
        c.preparer();

        SauvegardeComplete::sauvegarderDepuisMenu(context);
        attendreFin();

        const QList<Presenter::Message> messages = Presenter::messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].title, QStringLiteral("Sauvegarde"));
        EXPECT_FALSE(messages[0].text.isEmpty());
        EXPECT_FALSE(messages[0].text.startsWith(QStringLiteral("Sauvegarde enregistrée")))
            << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].actions.size(), c.finder ? 2 : 1);
    }
}

TEST_F(CommandesSauvegarde, ACancelledPickerOrConfirmationChangesNothingAndAsksNoAuthentication)
{
    store::ModelContext& context = ouvrirBase();
    const QString dossier = dossierAvec(QStringLiteral("2025-03-01_0930"), {SauvegardeComplete::nomBase});

    // nullopt answers the picker as cancelled: no message follows, but the picker's accept label,
    // message and starting folder are still recorded.
    Presenter::setNextPath(std::nullopt);
    SauvegardeComplete::restaurerDepuisMenu(&context);
    EXPECT_TRUE(Presenter::messages().isEmpty());
    EXPECT_EQ(Presenter::acceptLabels(), QStringList{boutonRestaurer});
    EXPECT_EQ(Presenter::pickerMessages(), QStringList{texteMessage});
    EXPECT_EQ(Presenter::pickerStarts(), QStringList{depot()});

    Presenter::setNextPath(dossier);
    // Choice 1 is "Annuler" on the confirmation, so the command ends without asking for
    // authentication and without staging anything.
    Presenter::setNextChoice(1); // "Annuler"
    SauvegardeComplete::restaurerDepuisMenu(&context);
    attendreFin();
    EXPECT_EQ(Presenter::messages().size(), 1); // the confirmation only
    EXPECT_TRUE(m_authentification.prompts.isEmpty());
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
}

TEST_F(CommandesSauvegarde, TheConfirmationFollowsTheChosenFolder)
{
    store::ModelContext& context = ouvrirBase();
    // This folder holds the plain database, a coffre.json and the keychain file, but no settings
    // file.
    const QString complet =
        dossierAvec(QStringLiteral("2025-03-01_0930"),
                    {SauvegardeComplete::nomBase, QStringLiteral("coffre.json"), SauvegardeComplete::nomTrousseau});
    // Encrypted files with the ".age" suffix count the same as plain ones.
    const QString chiffre = dossierAvec(QStringLiteral("2025-03-02_1000"),
                                        {SauvegardeComplete::nomBase + QStringLiteral(".age"),
                                         SauvegardeComplete::nomTrousseau + QStringLiteral(".age")});
    // A backup made without an age key holds no keychain file.
    const QString sansCle =
        dossierAvec(QStringLiteral("2025-03-03_1100"), {SauvegardeComplete::nomBase, SauvegardeComplete::nomReglages});
    struct Cas
    {
        QString choisi;
        QString texte;
        QStringList boutons;
    };
    const QStringList boutonsComplet{QStringLiteral("Restaurer et redémarrer"), QStringLiteral("Annuler")};
    // The first case picks a file inside the dated folder and still gets that folder's
    // confirmation; the last picks depot() itself, which holds no database, and gets the merge
    // text.
    const QList<Cas> cas{
        {QDir(complet).filePath(QStringLiteral("coffre.json")),
         texteComplet(QStringLiteral("2025-03-01_0930")),
         boutonsComplet},
        {complet, texteComplet(QStringLiteral("2025-03-01_0930")), boutonsComplet},
        {chiffre, texteComplet(QStringLiteral("2025-03-02_1000")), boutonsComplet},
        {sansCle, texteComplet(QStringLiteral("2025-03-03_1100")) + texteSansTrousseau, boutonsComplet},
        {depot(), texteFusion, {boutonRestaurer, QStringLiteral("Annuler")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.choisi.toStdString());
        Presenter::reset();
        Presenter::setNextPath(c.choisi);
        // No answer is queued; only the confirmation's icon, title, text and buttons are checked,
        // without waiting for a task.
        Presenter::setNextChoice(std::nullopt);

        SauvegardeComplete::restaurerDepuisMenu(&context);

        const QList<Presenter::Message> messages = Presenter::messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(messages[0].title, QStringLiteral("Restaurer depuis cette sauvegarde ?"));
        EXPECT_EQ(messages[0].text, c.texte);
        EXPECT_EQ(messages[0].actions, c.boutons);
    }
    // estComplete accepts the plain and the encrypted database and rejects depot(); no prompt was
    // asked because no confirmation was accepted.
    EXPECT_TRUE(SauvegardeComplete::estComplete(complet));
    EXPECT_TRUE(SauvegardeComplete::estComplete(chiffre));
    EXPECT_FALSE(SauvegardeComplete::estComplete(depot()));
    EXPECT_TRUE(m_authentification.prompts.isEmpty());
}

TEST_F(CommandesSauvegarde, WithNoStoreAFolderWithoutTheDatabaseIsOnlyExplained)
{
    // The folder holds only coffre.json, so it has no database.
    const QString dossier = dossierAvec(QStringLiteral("2024-01-01_0800"), {QStringLiteral("coffre.json")});
    Presenter::setNextPath(QDir(dossier).filePath(QStringLiteral("coffre.json")));
    Presenter::setNextChoice(0); // "OK"

    // Without a store there is nothing to merge into, so the folder can only be explained with a
    // single "OK" box and no authentication.
    SauvegardeComplete::restaurerDepuisMenu(nullptr);

    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, QStringLiteral("Sauvegarde"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Cette sauvegarde est antérieure à la sauvegarde complète : elle ne contient pas la "
                             "base. Elle ne peut être relue qu'une fois Varnetholm ouvert sur une base."));
    EXPECT_EQ(messages[0].actions, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(m_authentification.prompts.isEmpty());
}

TEST_F(CommandesSauvegarde, FullRestoreStagesAndRelaunchesOnlyAfterAGrantedAuthenticationAndASoundPreparation)
{
    store::ModelContext& context = ouvrirBase();
    commandesNouveauSite(context, QStringLiteral("Sauvegardé"));
    ASSERT_TRUE(context.save().ok());
    // A real encrypted backup holding the one saved site.
    const QString dossier = sauvegarder(context);
    // Locking the session forces each restore below to ask the owner again.
    m_session.setUnlocked(false);
    m_base.reset(); // the store did not open: no context, no save

    // Refused: nothing staged, nothing started.
    m_authentification.answers = {Answer::refused};
    Presenter::setNextPath(dossier);
    // The two queued choices are used in order: 0 accepts the confirmation, then 0 answers the
    // refusal's "OK".
    Presenter::setNextChoice(0); // the confirmation
    Presenter::setNextChoice(0); // the refusal's "OK"
    SauvegardeComplete::restaurerDepuisMenu(nullptr);
    attendreFin();
    ASSERT_EQ(Presenter::messages().size(), 2);
    EXPECT_EQ(Presenter::messages()[1].text, QStringLiteral("Authentification refusée."));
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
    EXPECT_TRUE(commandesProcessusAvec(m_remplacant).isEmpty());

    // A damaged database: its message, and no relaunch.
    const QString abime = dossierAvec(QStringLiteral("2025-01-01_0000"), {});
    // The damaged copy keeps every file of the sound backup, then swaps the encrypted database for
    // a plain file named like the database that holds text, so preparing it fails.
    for (const QString& nom : QDir(dossier).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QDir(dossier).filePath(nom), QDir(abime).filePath(nom)));
    }
    const QString baseAbimee = QDir(abime).filePath(SauvegardeComplete::nomBase + QStringLiteral(".age"));
    ASSERT_TRUE(QFile::remove(baseAbimee));
    backupTest::writeFile(QDir(abime).filePath(SauvegardeComplete::nomBase), "pas une base");
    Presenter::reset();
    Presenter::setNextPath(abime);
    Presenter::setNextChoice(0);
    Presenter::setNextChoice(0);
    SauvegardeComplete::restaurerDepuisMenu(nullptr);
    attendreFin();
    ASSERT_EQ(Presenter::messages().size(), 2);
    EXPECT_EQ(Presenter::messages()[1].title, QStringLiteral("Sauvegarde"));
    EXPECT_EQ(Presenter::messages()[1].actions, QStringList{QStringLiteral("OK")});
    // The failure has its own text, distinct from the refusal, and neither stages a database nor
    // starts a relaunch.
    EXPECT_NE(Presenter::messages()[1].text, QStringLiteral("Authentification refusée."));
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
    EXPECT_TRUE(commandesProcessusAvec(m_remplacant).isEmpty());

    // Granted and sound: staged, and the stand-in's relaunch shell is waiting for this process.
    Presenter::reset();
    Presenter::setNextPath(dossier);
    // Only the confirmation is answered: on success no further box is shown.
    Presenter::setNextChoice(0);
    SauvegardeComplete::restaurerDepuisMenu(nullptr);
    attendreFin();
    EXPECT_EQ(Presenter::messages().size(), 1); // the confirmation; the app then quits without a word
    EXPECT_TRUE(QFile::exists(SauvegardeComplete::baseEnAttente()));
    // The relaunch shell is found by the script's path on its command line; TearDown ends it.
    EXPECT_FALSE(commandesProcessusAvec(m_remplacant).isEmpty());
}

TEST_F(CommandesSauvegarde, AMergeShowsItsSummary)
{
    store::ModelContext& context = ouvrirBase();
    commandesNouveauSite(context, QStringLiteral("Blog"));
    Site* boutique = commandesNouveauSite(context, QStringLiteral("Boutique"));
    ASSERT_TRUE(context.save().ok());
    // The backup holds both Blog and Boutique.
    const QString dossier = sauvegarder(context);
    // A backup from before full backups: no database.
    ASSERT_TRUE(QFile::remove(QDir(dossier).filePath(SauvegardeComplete::nomBase + QStringLiteral(".age"))));
    // Boutique is deleted after the backup, so the merge must add exactly one site back: "1 sites
    // ajoutés".
    context.remove(*boutique);
    ASSERT_TRUE(context.save().ok());

    Presenter::setNextPath(dossier);
    Presenter::setNextChoice(0); // the confirmation
    Presenter::setNextChoice(0); // the summary's "OK"
    SauvegardeComplete::restaurerDepuisMenu(&context);
    attendreFin();

    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, texteFusion);
    EXPECT_EQ(messages[1].title, QStringLiteral("Sauvegarde"));
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Restauré : 1 sites ajoutés")))
        << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].actions, QStringList{QStringLiteral("OK")});
    QStringList sites = commandesNomsDesSites(context);
    sites.sort();
    // Blog, still present, is updated rather than duplicated, and nothing is staged because a
    // merge works on the open store.
    EXPECT_EQ(sites, (QStringList{QStringLiteral("Blog"), QStringLiteral("Boutique")}));
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
}

TEST_F(CommandesSauvegarde, ACommandStartedWhileAnotherWorksWaitsForIt)
{
    store::ModelContext& context = ouvrirBase();
    // One "OK" is queued for each of the two result alerts.
    Presenter::setNextChoice(0);
    Presenter::setNextChoice(0);
    QStringList ordre;
    // Used as the connection's context object, so the lambda that captures ordre is disconnected
    // when this object is destroyed at the end of the test.
    const QObject ecoute; // the connection ends with the test
    QObject::connect(&TravailEnCours::shared(), &TravailEnCours::changed, &ecoute, [&](const QString& nom) {
        ordre.append(nom);
    });

    SauvegardeComplete::sauvegarderDepuisMenu(context);
    // The second call comes while the first is still working.
    SauvegardeComplete::sauvegarderDepuisMenu(context);
    attendreFin();

    // One busy spell after the other, never both at once.
    EXPECT_EQ(ordre,
              (QStringList{QStringLiteral("Sauvegarder maintenant"),
                           QString(),
                           QStringLiteral("Sauvegarder maintenant"),
                           QString()}));
    EXPECT_EQ(Presenter::messages().size(), 2);
}

TEST_F(CommandesSauvegarde, TheKeychainSentenceInEachLanguage)
{
    store::ModelContext& context = ouvrirBase();
    const QString sansCle = dossierAvec(QStringLiteral("2025-03-03_1100"), {SauvegardeComplete::nomBase});
    // The same missing-keychain sentence as texteSansTrousseau, in each of the four languages.
    const std::pair<const char*, QString> cas[] = {
        {"fr", QStringLiteral("Cette sauvegarde ne contient pas le trousseau : il restera tel qu'il est.")},
        {"en", QStringLiteral("This backup does not hold the keychain: it will stay as it is.")},
        {"es", QStringLiteral("Esta copia no contiene el llavero: se quedará como está.")},
        {"de", QStringLiteral("Diese Sicherung enthält den Schlüsselbund nicht: Er bleibt, wie er ist.")},
    };
    for (const auto& [langue, phrase] : cas) {
        SCOPED_TRACE(langue);
        AppSettings::shared().setLanguageChoice(QLatin1String(langue));
        Presenter::reset();
        Presenter::setNextPath(sansCle);
        // Choice 1 cancels, so only the confirmation's text is needed.
        Presenter::setNextChoice(1); // cancel
        SauvegardeComplete::restaurerDepuisMenu(&context);
        ASSERT_EQ(Presenter::messages().size(), 1);
        // The sentence must close the text after a space and appear exactly once, so it is not
        // added twice.
        EXPECT_TRUE(Presenter::messages()[0].text.endsWith(QLatin1Char(' ') + phrase))
            << Presenter::messages()[0].text.toStdString();
        EXPECT_EQ(Presenter::messages()[0].text.count(phrase), 1);
    }
    // The language setting is shared, so French is set back for the other tests.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
}

TEST_F(CommandesSauvegarde, AFullRestoreWhoseSettingsCannotBeWrittenShowsWhyAndNeitherStagesNorRelaunches)
{
    store::ModelContext& context = ouvrirBase();
    commandesNouveauSite(context, QStringLiteral("Sauvegardé"));
    ASSERT_TRUE(context.save().ok());
    // The backup holds a keychain item and a setting, both changed afterwards, so any partial
    // restore would show in either of them.
    ASSERT_TRUE(Keychain::save(QStringLiteral("vault.A.pass"), "sauvegardé"));
    AppSettings::shared().setRelancesJours(QStringLiteral("30,7"));
    const QString dossier = sauvegarder(context);
    ASSERT_TRUE(Keychain::save(QStringLiteral("vault.A.pass"), "changé"));
    AppSettings::shared().setRelancesJours(QStringLiteral("1"));
    // The settings file cannot be replaced: a folder stands at its place.
    const QString chemin = UserDefaults::standard().path();
    ASSERT_TRUE(QFile::rename(chemin, chemin + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkpath(QDir(chemin).filePath(QStringLiteral("inside"))));

    Presenter::setNextPath(dossier);
    Presenter::setNextChoice(0); // the confirmation
    Presenter::setNextChoice(0); // the failure's "OK"
    SauvegardeComplete::restaurerDepuisMenu(&context);
    attendreFin();
    // The real settings file is put back before the checks, so UserDefaults(chemin) below reads
    // the file that was on disk before the restore.
    ASSERT_TRUE(QDir(chemin).removeRecursively());
    ASSERT_TRUE(QFile::rename(chemin + QStringLiteral(".kept"), chemin));

    const QList<Presenter::Message> messages = Presenter::messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].title, QStringLiteral("Sauvegarde"));
    EXPECT_TRUE(
        messages[1].text.startsWith(QStringLiteral("Les réglages de cette sauvegarde n'ont pas pu être écrits")))
        << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].actions, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
    EXPECT_TRUE(commandesProcessusAvec(m_remplacant).isEmpty());
    // The failure leaves the keychain item and the setting, in memory and on disk, at their values
    // from after the backup, and stages nothing.
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.A.pass")), std::optional<QByteArray>("changé"));
    EXPECT_EQ(AppSettings::shared().relancesJours(), QStringLiteral("1"));
    EXPECT_EQ(UserDefaults(chemin).value(QStringLiteral("vrn.relancesJours")).toString(), QStringLiteral("1"));
}

TEST_F(CommandesSauvegarde, ARestoreStartedDuringABackupFromTheDashboardWaitsForIt)
{
    store::ModelContext& context = ouvrirBase();
    commandesNouveauSite(context, QStringLiteral("Blog"));
    ASSERT_TRUE(context.save().ok());
    const QString fusion = dossierAvec(QStringLiteral("2024-01-01_0800"), {});
    // A dated folder holding only coffre.json and no database, so restoring it is a merge; "[]"
    // has no sites to add.
    backupTest::writeFile(QDir(fusion).filePath(QStringLiteral("coffre.json")), "[]");
    // git holds the backup in "git add" until the test lets it go.
    const QString commence = m_dossiers.path(QStringLiteral("add-started"));
    const QString libere = m_dossiers.path(QStringLiteral("add-released"));
    const QString enveloppe = m_dossiers.path(QStringLiteral("git-held"));
    // The script stands in front of git: on "add" it touches the start marker, waits until the
    // release file exists, then runs the real git with the same arguments.
    backupTest::writeFile(enveloppe,
                          "#!/bin/sh\nif [ \"$1\" = add ]; then touch '" + commence.toUtf8() + "'; while [ ! -e '"
                              + libere.toUtf8() + "' ]; do sleep 0.05; done; fi\nexec /usr/bin/git \"$@\"\n");
    ASSERT_TRUE(
        QFile::setPermissions(enveloppe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    SauvegardeGit::outils::remplacerCheminGit(enveloppe);

    // What the dashboard's backup action starts.
    QCoro::Task<QString> sauvegarde = SauvegardeGit::executer(context);
    // The backup is now inside "git add" and stays there until the release file is written.
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(commence); }, 120s));

    Presenter::setNextPath(fusion);
    Presenter::setNextChoice(0); // the confirmation
    Presenter::setNextChoice(0); // the summary's "OK"
    SauvegardeComplete::restaurerDepuisMenu(&context);
    // Twenty rounds of events give the restore time to move past its confirmation if it were not
    // waiting.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_authentification.prompts.isEmpty()) << "the restore waits for the backup before anything";
    EXPECT_EQ(Presenter::messages().size(), 1); // the confirmation only

    // Releasing git lets the backup finish; waitForTask returns its result text.
    backupTest::writeFile(libere, QByteArray());
    const QString texte = fakes::waitForTask(std::move(sauvegarde));
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Sauvegarde enregistrée"))) << texte.toStdString();
    attendreFin();
    // Only now does the restore ask for authentication and merge, adding no site from the empty
    // list.
    EXPECT_EQ(m_authentification.prompts.size(), 1);
    ASSERT_EQ(Presenter::messages().size(), 2);
    EXPECT_TRUE(Presenter::messages()[1].text.startsWith(QStringLiteral("Restauré : 0 sites ajoutés")))
        << Presenter::messages()[1].text.toStdString();
}

TEST_F(CommandesSauvegarde, BackUpChangeAndRestoreFullyThroughTheFileMenuThenTheNextStartHasTheBackedUpState)
{
    const AppServices reels = appServices();
    // Only the three backup and restore services are taken from the real ones; every other member
    // keeps its default.
    AppServices services;
    services.appliquerRestaurationEnAttente = reels.appliquerRestaurationEnAttente;
    services.sauvegarderDepuisMenu = reels.sauvegarderDepuisMenu;
    services.restaurerDepuisMenu = reels.restaurerDepuisMenu;
    VarnetholmApp::Environment environnement;
    environnement.host = VarnetholmApp::Host::application;
    environnement.dossier = SauvegardeComplete::dossierApp();
    environnement.defaults = &UserDefaults::standard();
    const QString compte = QStringLiteral("vault.E2E.pass");
    {
        VarnetholmApp app(services, environnement);
        ASSERT_NE(app.context(), nullptr);
        store::ModelContext& context = *app.context();
        Site* site = commandesNouveauSite(context, QStringLiteral("Blog"));
        ASSERT_TRUE(context.save().ok());
        ASSERT_TRUE(Keychain::save(compte, "sauvegardé"));
        AppSettings::shared().setRelancesJours(QStringLiteral("30,7"));
        MainWindow* fenetre = app.openMainWindow();
        ASSERT_NE(fenetre, nullptr);

        // 1. Back up with the key; the window's status bar shows the command while it works.
        QStringList barre;
        // Records the status bar label's text while it is visible, or "-" once it is hidden.
        QObject::connect(&TravailEnCours::shared(), &TravailEnCours::changed, fenetre, [&] {
            const auto* nom = fenetre->findChild<QLabel*>(QStringLiteral("travailNom"));
            barre.append(nom && nom->isVisibleTo(fenetre) ? nom->text() : QStringLiteral("-"));
            if (!qEnvironmentVariableIsEmpty("VARNETHOLM_SCREENSHOTS") && nom && nom->isVisibleTo(fenetre)) {
                fenetre->grab().save(qEnvironmentVariable("VARNETHOLM_SCREENSHOTS") + QStringLiteral("/busy.png"));
            }
        });
        Presenter::setNextChoice(0);
        fenetre->sauvegarderAction()->trigger();
        attendreFin();
        // The label showed the command while it worked and was hidden at the end.
        EXPECT_EQ(barre, (QStringList{QStringLiteral("Sauvegarder maintenant"), QStringLiteral("-")}));
        ASSERT_EQ(Presenter::messages().size(), 1);
        ASSERT_TRUE(Presenter::messages()[0].text.startsWith(QStringLiteral("Sauvegarde enregistrée")))
            << Presenter::messages()[0].text.toStdString();
        const std::optional<QString> dossier = SauvegardeGit::dernierDossier(depot());
        ASSERT_TRUE(dossier.has_value());

        // 2. Change a site, a keychain item and a setting.
        site->name = QStringLiteral("Changé");
        ASSERT_TRUE(context.save().ok());
        ASSERT_TRUE(Keychain::save(compte, "changé"));
        AppSettings::shared().setRelancesJours(QStringLiteral("1"));

        // 3. Restore the folder fully: the stand-in's relaunch is started and the app asks to quit.
        Presenter::reset();
        Presenter::setNextPath(*dossier);
        Presenter::setNextChoice(0);
        // The trigger runs from inside QCoreApplication::exec, where the restore can ask the app
        // to quit.
        QTimer::singleShot(0, fenetre->restaurerAction(), &QAction::trigger);
        QTimer garde;
        garde.setSingleShot(true);
        // If quit is never asked, the guard ends the loop after 120 seconds with code 1, so the
        // test cannot hang.
        QObject::connect(&garde, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        garde.start(120s);
        EXPECT_EQ(QCoreApplication::exec(), 0); // 0: quit() was asked; 1: the guard ran out
        EXPECT_EQ(Presenter::messages().size(), 1);
        EXPECT_TRUE(QFile::exists(SauvegardeComplete::baseEnAttente()));
        EXPECT_FALSE(commandesProcessusAvec(m_remplacant).isEmpty());
        // The open store still holds the changed site: the staged database replaces it only at the
        // next start.
        EXPECT_EQ(commandesNomsDesSites(context), QStringList{QStringLiteral("Changé")}); // swapped at next start
    }

    // 4. A new app on the same folders swaps the store in.
    VarnetholmApp suivante(services, environnement);
    ASSERT_NE(suivante.context(), nullptr);
    EXPECT_EQ(commandesNomsDesSites(*suivante.context()), QStringList{QStringLiteral("Blog")});
    EXPECT_EQ(Keychain::load(compte), std::optional<QByteArray>("sauvegardé"));
    EXPECT_EQ(AppSettings::shared().relancesJours(), QStringLiteral("30,7"));
    // On disk too: nothing after the preparation wrote the old value back.
    EXPECT_EQ(UserDefaults(UserDefaults::standardPath()).value(QStringLiteral("vrn.relancesJours")).toString(),
              QStringLiteral("30,7"));
    EXPECT_FALSE(QFile::exists(SauvegardeComplete::baseEnAttente()));
}

namespace
{
// Runs `reponse` on the next modal box as soon as it shows; `reponse` must close it.
void commandesRepondre(std::function<void(QWidget*)> reponse)
{
    // Parented to qApp, so it outlives this call and keeps firing while the command blocks inside
    // the modal box's own event loop.
    auto* minuterie = new QTimer(qApp);
    QObject::connect(minuterie, &QTimer::timeout, qApp, [minuterie, reponse = std::move(reponse)] {
        QWidget* boite = QApplication::activeModalWidget();
        // Polls every 20 ms until a modal box is visible.
        if (!boite || !boite->isVisible()) {
            return;
        }
        // Stopped before the answer runs, so an answer that calls commandesRepondre again for the
        // next box starts a fresh timer and this one never fires twice.
        minuterie->stop();
        minuterie->deleteLater();
        reponse(boite);
    });
    minuterie->start(20);
}

QStringList commandesTextesDesBoutons(QWidget* boite)
{
    QStringList textes;
    for (const QAbstractButton* bouton : boite->findChildren<QAbstractButton*>()) {
        // Only visible push buttons count; "&" mnemonics are removed and the list is sorted, so
        // the checks do not depend on button order.
        if (qobject_cast<const QPushButton*>(bouton) && bouton->isVisibleTo(boite)) {
            textes.append(bouton->text().remove(QLatin1Char('&')));
        }
    }
    textes.sort();
    return textes;
}

void commandesCliquer(QWidget* boite, const QString& texte)
{
    for (QAbstractButton* bouton : boite->findChildren<QAbstractButton*>()) {
        // The first button whose text, without mnemonics, matches is clicked.
        if (bouton->text().remove(QLatin1Char('&')) == texte) {
            bouton->click();
            return;
        }
    }
    // With no such button the test records a failure and closes the box, so the modal loop still
    // ends.
    ADD_FAILURE() << "no button " << texte.toStdString();
    boite->close();
}

// With VARNETHOLM_SCREENSHOTS set to a folder, keeps what the user sees there.
void commandesCapturer(QWidget* boite, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!dossier.isEmpty()) {
        boite->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
    }
}
} // namespace

TEST_F(CommandesSauvegarde, TheRealPickerTakesAFolderAndTheBoxesShowTheirTexts)
{
    store::ModelContext& context = ouvrirBase();
    const QString complet = dossierAvec(QStringLiteral("2025-03-01_0930"), {SauvegardeComplete::nomBase});
    // Each check runs under the light and the dark palette; the suffix keeps their screenshots
    // apart.
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        const QString suffixe = apparence == Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QApplication::setPalette(windowappearance::palette(apparence, QApplication::palette(), Theme::sky()));
        Presenter::reset();

        // The picker: its message and button; accepting with the dated folder selected takes that folder.
        QString message;
        QStringList boutonsPanneau;
        QString texteConfirmation;
        QStringList boutonsConfirmation;
        // With no path queued the real QFileDialog opens, and this answer handles it.
        commandesRepondre([&](QWidget* boite) {
            auto* panneau = qobject_cast<QFileDialog*>(boite);
            ASSERT_NE(panneau, nullptr);
            const auto* label = panneau->findChild<QLabel*>(QStringLiteral("pickerMessage"));
            message = label ? label->text() : QString();
            panneau->selectFile(complet); // Qt would retitle the button "Open" on a folder
            boutonsPanneau = commandesTextesDesBoutons(panneau);
            commandesCapturer(panneau, QStringLiteral("picker") + suffixe);
            // Queued before the picker is accepted, so the poll is already running when the
            // confirmation opens.
            commandesRepondre([&](QWidget* confirmation) {
                // The informative text followed by the main text must equal the full confirmation
                // plus the keychain sentence, since this folder holds only the database.
                texteConfirmation = qobject_cast<QMessageBox*>(confirmation)->informativeText()
                                    + qobject_cast<QMessageBox*>(confirmation)->text();
                boutonsConfirmation = commandesTextesDesBoutons(confirmation);
                commandesCapturer(confirmation, QStringLiteral("confirmation-complete") + suffixe);
                commandesCliquer(confirmation, QStringLiteral("Annuler"));
            });
            // The listing comes in on a thread of its own and may clear a selection made before it; the
            // folder's name in the name field is what the user accepts.
            panneau->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(complet).fileName());
            // Called through QDialog, whose accept closes the picker with the name field's folder.
            static_cast<QDialog*>(panneau)->accept(); // QFileDialog hides it
        });
        SauvegardeComplete::restaurerDepuisMenu(&context);
        EXPECT_EQ(message, texteMessage);
        EXPECT_EQ(boutonsPanneau, (QStringList{QStringLiteral("Annuler"), boutonRestaurer}));
        EXPECT_EQ(texteConfirmation, texteComplet(QStringLiteral("2025-03-01_0930")) + texteSansTrousseau);
        EXPECT_EQ(boutonsConfirmation,
                  (QStringList{QStringLiteral("Annuler"), QStringLiteral("Restaurer et redémarrer")}));

        // The merge's confirmation.
        Presenter::setNextPath(depot());
        commandesRepondre([&](QWidget* confirmation) {
            boutonsConfirmation = commandesTextesDesBoutons(confirmation);
            commandesCapturer(confirmation, QStringLiteral("confirmation-fusion") + suffixe);
            commandesCliquer(confirmation, QStringLiteral("Annuler"));
        });
        SauvegardeComplete::restaurerDepuisMenu(&context);
        EXPECT_EQ(boutonsConfirmation, (QStringList{QStringLiteral("Annuler"), boutonRestaurer}));

        // The result alert with its Finder button.
        QStringList boutonsAlerte;
        commandesRepondre([&](QWidget* alerte) {
            boutonsAlerte = commandesTextesDesBoutons(alerte);
            commandesCapturer(alerte, QStringLiteral("alerte") + suffixe);
            commandesCliquer(alerte, QStringLiteral("OK"));
        });
        // The folder passed as second argument adds the reveal button beside "OK".
        SauvegardeComplete::alerte(QStringLiteral("Sauvegarde enregistrée (abc1234)."), complet);
        EXPECT_EQ(boutonsAlerte,
                  (QStringList{QStringLiteral("Afficher dans le gestionnaire de fichiers"), QStringLiteral("OK")}));
    }
    // Every confirmation was cancelled, so no authentication was asked.
    EXPECT_TRUE(m_authentification.prompts.isEmpty());
}
