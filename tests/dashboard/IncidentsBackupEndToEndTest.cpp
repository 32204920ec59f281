// The incidents card's launch with the real backups: git, age and a key pair made by age-keygen, in temporary
// folders and a temporary HOME.
#include "app/startup/AppSchema.h"
#include "backup/BackupTestSupport.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "backup/xcode/SauvegardeXcode.h"
#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteIncidents.h"
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The app's live store with one site, a backup folder, a key pair and one committed repository in the Xcode
// folder; both backups overdue.
class IncidentsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resets the git tools before each test, so a change made to them in one test does not
        // reach the next.
        SauvegardeGit::outils::retablir();
        ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
        // Removing the active base first makes Store::open create it anew with the app schema, so
        // each test starts with exactly the one site inserted here.
        QFile::remove(SauvegardeComplete::baseActive());
        auto opened = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
        ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        m_store = std::move(opened).value();
        m_store->mainContext().insert(std::make_unique<Site>(u"Blog"_s,
                                                             u"https://blog.example.org"_s,
                                                             QString(),
                                                             QString(),
                                                             QString(),
                                                             0,
                                                             200,
                                                             nullptr));
        ASSERT_TRUE(m_store->mainContext().save().ok());

        // A real key pair from age-keygen; an empty recipient would mean the tool gave no key.
        const backupTest::AgeKeys keys = backupTest::newAgeKeys();
        ASSERT_FALSE(keys.recipient.isEmpty());
        const QString repository = m_folders.path(u"xcode/Appli"_s);
        ASSERT_TRUE(QDir().mkpath(repository));
        // Creates a repository with one commit, so the Xcode backup has exactly one repository to
        // bundle.
        ASSERT_EQ(SauvegardeGit::gitCommande({u"init"_s, u"-q"_s}, repository).code, 0);
        backupTest::writeFile(QDir(repository).filePath(u"main.swift"_s), "print(1)\n");
        ASSERT_EQ(SauvegardeGit::gitCommande({u"add"_s, u"-A"_s}, repository).code, 0);
        ASSERT_EQ(SauvegardeGit::gitCommande({u"commit"_s, u"-q"_s, u"-m"_s, u"un"_s}, repository).code, 0);

        AppSettings& settings = AppSettings::shared();
        settings.setLanguageChoice(u"fr"_s);
        // Both destinations lie in the temporary folders, and both last stamps are 0, so both
        // backups are overdue and the banner reads "jamais".
        settings.setBackupDir(m_folders.path(u"sauvegardes"_s));
        settings.setAgePublicKey(keys.recipient);
        settings.setXcodeDir(m_folders.path(u"xcode"_s));
        settings.setBackupFrequencyDays(7);
        settings.setLastBackupAt(0);
        settings.setLastXcodeBackupAt(0);
    }
    void TearDown() override
    {
        SauvegardeGit::outils::retablir();
    }

    CarteIncidents* card()
    {
        // The services hold only the session, so the card runs the app's real backups rather than
        // test recorders.
        auto* card =
            new CarteIncidents({m_store->mainContext(), AppSettings::shared(), {}, {}, {&m_session, {}, {}}, &m_etat},
                               &m_window);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(card);
        layout->addStretch(1);
        m_window.resize(700, 500);
        m_window.show();
        return card;
    }
    static void launch(CarteIncidents& card)
    {
        auto* bouton = card.findChild<QPushButton*>(u"incidents.sauvegarder"_s);
        ASSERT_NE(bouton, nullptr);
        QTest::mouseClick(bouton, Qt::LeftButton);
        // A sixty-second ceiling, since real git and age processes run during the launch.
        EXPECT_TRUE(processEventsUntil([&card] { return !card.backupEnCours(); }, std::chrono::seconds(60)));
    }

    backupTest::PrivateFolders m_folders;
    // Members are built in order: the guard takes the keychain above it, and the session takes the
    // owner and the clock declared before it.
    MemoryKeychain m_keychain;
    KeychainGuard m_keychainGuard{&m_keychain};
    std::unique_ptr<store::Store> m_store;
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(0); },
                            [] {
                                return Language::fr;
                            }}};
    UserDefaults m_defaults{m_folders.path(u"cartes.plist"_s)};
    CartesRepliees m_etat{m_defaults};
    QWidget m_window;
};
} // namespace

TEST_F(IncidentsEndToEnd, BothBackupsRunAndTheBannerGoes)
{
    CarteIncidents* incidents = card();
    ASSERT_TRUE(incidents->content().banniere.has_value());
    EXPECT_EQ(incidents->content().banniere->ligne, u"Sauvegarde en retard — dernière : jamais · Apps Xcode"_s);
    launch(*incidents);

    // Two outcomes joined by " · ": the full backup's, then the Xcode count for the single
    // repository.
    const QStringList textes = incidents->backupStatut().split(u" · "_s);
    ASSERT_EQ(textes.size(), 2) << incidents->backupStatut().toStdString();
    EXPECT_TRUE(textes[0].startsWith(u"Sauvegarde enregistrée : "_s)) << textes[0].toStdString();
    EXPECT_EQ(textes[1], SauvegardeXcode::messageCompte(1));
    EXPECT_GT(AppSettings::shared().lastBackupAt(), 0);
    EXPECT_GT(AppSettings::shared().lastXcodeBackupAt(), 0);
    // Both stamps are fresh after the launch, so the banner goes and its button with it.
    EXPECT_FALSE(incidents->content().banniere.has_value());
    EXPECT_EQ(incidents->findChild<QPushButton*>(u"incidents.sauvegarder"_s), nullptr);

    // The full backup's newest folder under Coffre must hold the encrypted sites file.
    const QString coffre = QDir(AppSettings::shared().backupDir()).filePath(u"Coffre"_s);
    const std::optional<QString> dossier = SauvegardeGit::dernierDossier(coffre);
    ASSERT_TRUE(dossier.has_value());
    EXPECT_TRUE(QFile::exists(QDir(*dossier).filePath(u"sites.json.age"_s)));
    // One bundle folder for the one committed repository.
    const QStringList bundles = QDir(QDir(AppSettings::shared().backupDir()).filePath(u"Xcode"_s))
                                    .entryList({u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(bundles.size(), 1);
}

TEST_F(IncidentsEndToEnd, ALaunchWaitsForTheBackupAlreadyRunning)
{
    // Stamps the Xcode backup as done now, so only the full backup is overdue and the launch runs
    // only that one.
    AppSettings::shared().setLastXcodeBackupAt(double(QDateTime::currentSecsSinceEpoch())); // the full one only
    std::optional<QString> premier;
    // Runs a full backup straight on the shared context and stores its message in the caller's
    // optional.
    auto first = [](store::ModelContext& context, std::optional<QString>& result) -> QCoro::Task<> {
        result = co_await SauvegardeGit::executer(context);
    };
    // QCoro tasks start at once, so this first backup is already under way while the card is
    // built.
    QCoro::Task<> running = first(m_store->mainContext(), premier);
    CarteIncidents* incidents = card();
    EXPECT_FALSE(premier.has_value()) << "the first backup still runs";
    launch(*incidents);
    ASSERT_TRUE(premier.has_value()) << "the launch waited for the first backup to end";
    EXPECT_TRUE(premier->startsWith(u"Sauvegarde enregistrée : "_s)) << premier->toStdString();
    const QString statut = incidents->backupStatut();
    // The second run either finds nothing changed since the first, or writes a new backup whose
    // message differs from the first's.
    EXPECT_TRUE(statut == SauvegardeGit::messageAucunChangement()
                || (statut.startsWith(u"Sauvegarde enregistrée : "_s) && statut != *premier))
        << statut.toStdString();
    // The status must not speak of a lock: the launch waited for the busy backup rather than
    // failing on it.
    EXPECT_FALSE(statut.contains(u"lock"_s));
    // Drives the first task to its end before the fixture is torn down.
    QCoro::waitFor(std::move(running));
}
