// The backup section of the settings page: the destination, the age keys behind the owner's authentication,
// the last-backup row, and the backup run with recording fakes and with the real service.
#include "SettingsFixture.h"
#include "app/startup/AppSchema.h"
#include "app/window/AppAppearance.h"
#include "backup/BackupTestSupport.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/PrivateSessionBus.h"
#include "fakes/WidgetImage.h"
#include "platform/async/VirtualClock.h"
#include "platform/files/Files.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "settings/SauvegardeReglages.h"
#include "vault/VaultSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDBusArgument>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <qcoro/qcorofuture.h>

#include <chrono>

using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
// An owner prompt that stays open until the test lets it answer.
class SauvegardePromptEnAttente final : public OwnerAuthenticator
{
public:
    Answer answer = Answer::granted;
    int prompts = 0;

    bool canEvaluate() override
    {
        return true;
    }
    QCoro::Task<Answer> evaluate(QString) override
    {
        ++prompts;
        m_reponse = std::make_unique<QPromise<void>>();
        m_reponse->start();
        QFuture<void> reponse = m_reponse->future();
        co_await reponse;
        co_return answer;
    }
    /// The open prompt answers `answer`.
    void repondre()
    {
        ASSERT_TRUE(m_reponse);
        m_reponse->finish();
    }

private:
    std::unique_ptr<QPromise<void>> m_reponse;
};

class SettingsSauvegardeTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        Presenter::reset();
        m_session = &m_coffre;
        m_sauvegarder = [this](store::ModelContext& context) -> QCoro::Task<QString> {
            return sauvegardeEnregistree(this, &context);
        };
        m_restaurer = [this](store::ModelContext* context) {
            m_restaurations.append(context);
        };
        AppSettings& reglages = AppSettings::shared();
        reglages.setBackupDir(QString());
        reglages.setAgePublicKey(QString());
        reglages.setLastBackupAt(0);
        reglages.setBackupFrequencyDays(7);
    }
    void TearDown() override
    {
        SettingsFixture::TearDown();
        Presenter::reset();
    }

    // The recording backup: counts the runs and answers a fixed text.
    static QCoro::Task<QString> sauvegardeEnregistree(SettingsSauvegardeTest* test, store::ModelContext* context)
    {
        test->m_sauvegardes.append(context);
        co_return QStringLiteral("Sauvegarde enregistrée : abc1234");
    }

    QString statut()
    {
        return enfant<QLabel>(QStringLiteral("backupStatusLabel"))->text();
    }
    void cliquer(const QString& nom)
    {
        auto* bouton = enfant<QAbstractButton>(nom);
        ASSERT_NE(bouton, nullptr);
        QTest::mouseClick(bouton, Qt::LeftButton);
    }
    void attendreFinSauvegarde()
    {
        ASSERT_TRUE(processEventsUntil([this] { return !m_vue->etat().sauvegardeEnCours; }, 120s));
    }

    FakeOwnerAuthenticator m_authentification;
    VirtualClock m_horloge;
    VaultSession m_coffre{{&m_authentification,
                           &m_horloge,
                           [] { return qint64(15); },
                           [] {
                               return Language::fr;
                           }}};
    QList<store::ModelContext*> m_sauvegardes;
    QList<store::ModelContext*> m_restaurations;
};
} // namespace

TEST(SauvegardeReglagesContent, LastBackupRowFollowsTheDateAndTheFrequency)
{
    const double maintenant = double(QDateTime::currentSecsSinceEpoch());
    const struct
    {
        const char* nom;
        double derniere;
        qint64 frequence;
        bool jamais;
        ThemeColor couleur;
    } cas[] = {
        {"never, whatever the frequency", 0, 0, true, Theme::down()},
        {"never with a weekly frequency", 0, 7, true, Theme::down()},
        {"manual frequency and a past date", maintenant - 400 * 86400.0, 0, false, Theme::secondaryText()},
        {"8 days with the weekly choice", maintenant - 8 * 86400.0, 7, false, Theme::amber()},
        {"6 days with the weekly choice", maintenant - 6 * 86400.0, 7, false, Theme::secondaryText()},
    };
    AppSettings& reglages = AppSettings::shared();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        reglages.setLastBackupAt(c.derniere);
        reglages.setBackupFrequencyDays(c.frequence);
        const reglagesSauvegarde::LigneDerniere ligne =
            reglagesSauvegarde::ligneDerniere(reglages.lastBackupAt(), reglages.backupEnRetard(), Language::fr);
        EXPECT_EQ(ligne.couleur, c.couleur);
        if (c.jamais) {
            EXPECT_EQ(ligne.texte, QStringLiteral("jamais"));
        } else {
            EXPECT_EQ(ligne.texte,
                      vrnFormatted(QDateTime::fromSecsSinceEpoch(qint64(c.derniere), Qt::UTC), Language::fr));
        }
    }
    reglages.setLastBackupAt(0);
    reglages.setBackupFrequencyDays(7);
}

TEST_F(SettingsSauvegardeTest, TheRowsShowTheSettingsAndTheFooter)
{
    AppSettings::shared().setBackupDir(QStringLiteral("~/Sauvegardes"));
    SettingsView& vue = ouvrir();

    EXPECT_EQ(enfant<QLineEdit>(QStringLiteral("backupDirField"))->text(), QStringLiteral("~/Sauvegardes"));
    EXPECT_EQ(enfant<QLabel>(QStringLiteral("derniereSauvegardeValue"))->text(), QStringLiteral("jamais"));
    auto* frequence = enfant<QComboBox>(QStringLiteral("backupFrequencyChoice"));
    ASSERT_EQ(frequence->count(), 4);
    EXPECT_EQ(frequence->currentText(), QStringLiteral("Hebdomadaire"));
    frequence->setCurrentIndex(0);
    Q_EMIT frequence->activated(0); // as a choice made by the user
    EXPECT_EQ(AppSettings::shared().backupFrequencyDays(), 0);
    // The public key is written at each change.
    enfant<QPlainTextEdit>(QStringLiteral("agePublicKeyField"))->setPlainText(QStringLiteral("age1cle"));
    EXPECT_EQ(AppSettings::shared().agePublicKey(), QStringLiteral("age1cle"));
    // Nothing to reveal nor to say before a run.
    EXPECT_FALSE(visible(enfant<QToolButton>(QStringLiteral("revelerCheminButton"))));
    EXPECT_FALSE(visible(enfant<QLabel>(QStringLiteral("backupStatusLabel"))));

    bool pied = false;
    for (const QLabel* label : vue.findChildren<QLabel*>()) {
        pied = pied || label->text().startsWith(QStringLiteral("Deux sauvegardes partagent ce dossier."));
    }
    EXPECT_TRUE(pied);

    // The restore button hands the page's store to the restore dialogue.
    cliquer(QStringLiteral("restaurerButton"));
    EXPECT_EQ(m_restaurations, QList<store::ModelContext*>{&m_store->mainContext()});
}

TEST_F(SettingsSauvegardeTest, TheChooserStoresAnAbsolutePathAndACancelKeepsTheOldOne)
{
    AppSettings::shared().setBackupDir(QStringLiteral("/ancien"));
    ouvrir();

    Presenter::setNextPath(std::nullopt);
    cliquer(QStringLiteral("choisirBackupButton"));
    EXPECT_EQ(AppSettings::shared().backupDir(), QStringLiteral("/ancien"));
    EXPECT_EQ(Presenter::acceptLabels(), QStringList{QStringLiteral("Choisir…")});

    Presenter::setNextPath(QDir::homePath() + QStringLiteral("/Sauvegardes/../Coffres"));
    cliquer(QStringLiteral("choisirBackupButton"));
    EXPECT_EQ(AppSettings::shared().backupDir(), QDir::homePath() + QStringLiteral("/Coffres"));
    EXPECT_EQ(enfant<QLineEdit>(QStringLiteral("backupDirField"))->text(), AppSettings::shared().backupDir());
}

TEST_F(SettingsSauvegardeTest, TheBackupRunAsksTheOwnerFirst)
{
    const struct
    {
        const char* nom;
        Answer reponse;
        bool service; // the real service instead of the recording one
        QString statut;
        qsizetype executions;
        QString chemin;
    } cas[] = {
        {"no destination, granted: the service's own words",
         Answer::granted,
         true,
         QStringLiteral("Choisissez d'abord un dossier de destination."),
         0,
         QStringLiteral("/Coffre")},
        {"refused: no run", Answer::refused, false, QStringLiteral("Authentification refusée."), 0, QString()},
        {"granted: the run's text",
         Answer::granted,
         false,
         QStringLiteral("Sauvegarde enregistrée : abc1234"),
         1,
         QStringLiteral("/Coffre")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        m_coffre.setUnlocked(false);
        m_authentification.prompts.clear();
        m_authentification.answers = {c.reponse};
        m_sauvegardes.clear();
        if (c.service) {
            m_sauvegarder = {};
        } else {
            m_sauvegarder = [this](store::ModelContext& context) -> QCoro::Task<QString> {
                return sauvegardeEnregistree(this, &context);
            };
        }
        SettingsView& vue = ouvrir();

        cliquer(QStringLiteral("sauvegarderButton"));
        attendreFinSauvegarde();

        EXPECT_EQ(m_authentification.prompts.size(), 1);
        EXPECT_EQ(statut(), c.statut);
        EXPECT_EQ(m_sauvegardes.size(), c.executions);
        EXPECT_EQ(vue.etat().cheminEcrit, c.chemin);
        auto* chemin = enfant<QToolButton>(QStringLiteral("revelerCheminButton"));
        EXPECT_EQ(visible(chemin), !c.chemin.isEmpty());
        EXPECT_EQ(chemin->property("chemin").toString(), c.chemin);
        EXPECT_TRUE(enfant<QPushButton>(QStringLiteral("sauvegarderButton"))->isEnabled());
    }
}

TEST_F(SettingsSauvegardeTest, ASecondPressWhileTheOwnerIsAskedStartsNothing)
{
    SauvegardePromptEnAttente prompt;
    VaultSession coffre{{&prompt,
                         &m_horloge,
                         [] { return qint64(15); },
                         [] {
                             return Language::fr;
                         }}};
    m_session = &coffre;
    ouvrir();
    auto* bouton = enfant<QPushButton>(QStringLiteral("sauvegarderButton"));

    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_FALSE(bouton->isEnabled()); // from the press, before the owner answers
    EXPECT_EQ(statut(), QString());    // the progress text waits for the answer
    QTest::mouseClick(bouton, Qt::LeftButton);
    m_vue->sauvegarder(); // even a press that reaches the page

    prompt.repondre();
    attendreFinSauvegarde();
    EXPECT_EQ(prompt.prompts, 1);
    EXPECT_EQ(m_sauvegardes.size(), 1);
    EXPECT_EQ(statut(), QStringLiteral("Sauvegarde enregistrée : abc1234"));

    // A refusal lets the button go again.
    coffre.setUnlocked(false);
    prompt.answer = Answer::refused;
    QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_FALSE(bouton->isEnabled());
    prompt.repondre();
    attendreFinSauvegarde();
    EXPECT_TRUE(bouton->isEnabled());
    EXPECT_EQ(statut(), QStringLiteral("Authentification refusée."));
    EXPECT_EQ(m_sauvegardes.size(), 1);
    m_vue.reset(); // before the session it watches
}

TEST_F(SettingsSauvegardeTest, TheRunGoesOnWhenThePageCloses)
{
    SauvegardePromptEnAttente prompt;
    VaultSession coffre{{&prompt,
                         &m_horloge,
                         [] { return qint64(15); },
                         [] {
                             return Language::fr;
                         }}};
    m_session = &coffre;
    ouvrir();
    cliquer(QStringLiteral("sauvegarderButton"));
    m_vue.reset();

    prompt.repondre();
    ASSERT_TRUE(processEventsUntil([this] { return !m_sauvegardes.isEmpty(); }));
    EXPECT_EQ(m_sauvegardes.size(), 1);
}

TEST_F(SettingsSauvegardeTest, ThePrivateKeyIsSavedTrimmedAndShownOrCopiedOnlyAfterTheOwner)
{
    ouvrir();
    auto* masquee = enfant<QLineEdit>(QStringLiteral("ageSecretKeyField"));
    auto* claire = enfant<QPlainTextEdit>(QStringLiteral("ageSecretKeyShownField"));
    auto* copier = enfant<QAbstractButton>(QStringLiteral("copierCleAgeButton"));
    EXPECT_EQ(masquee->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(visible(copier)); // nothing to copy

    // Each edit is saved trimmed; the field keeps what was typed.
    const struct
    {
        QString saisie;
        std::optional<QByteArray> garde;
    } saisies[] = {
        {QStringLiteral(" AGE-SECRET-KEY-1X\n"), QByteArray("AGE-SECRET-KEY-1X")},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("AGE-SECRET-KEY-1X"), QByteArray("AGE-SECRET-KEY-1X")},
    };
    for (const auto& s : saisies) {
        SCOPED_TRACE(s.saisie.toStdString());
        m_vue->saisirCleAge(s.saisie);
        EXPECT_EQ(m_memory.load(QStringLiteral("backup.age.secret")), s.garde);
        EXPECT_EQ(masquee->text(), s.saisie);
        EXPECT_EQ(claire->toPlainText(), s.saisie);
        EXPECT_EQ(visible(copier), !s.saisie.isEmpty());
    }
    m_vue->saisirCleAge(QString());
    EXPECT_FALSE(visible(copier));
    EXPECT_EQ(m_memory.load(QStringLiteral("backup.age.secret")), std::nullopt);

    // Typing in the masked field goes the same way.
    masquee->setFocus();
    QTest::keyClicks(masquee, QStringLiteral(" AGE-SECRET-KEY-1Y "));
    EXPECT_EQ(m_memory.load(QStringLiteral("backup.age.secret")), QByteArray("AGE-SECRET-KEY-1Y"));
    EXPECT_TRUE(visible(copier));

    // Shown only after the owner; refused, nothing shows.
    m_authentification.answers = {Answer::refused};
    cliquer(QStringLiteral("montrerCleAgeButton"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_vue->etat().montrerCleAge);
    EXPECT_TRUE(visible(masquee));
    EXPECT_EQ(m_authentification.prompts.size(), 1);
    cliquer(QStringLiteral("montrerCleAgeButton"));
    ASSERT_TRUE(processEventsUntil([this] { return m_vue->etat().montrerCleAge; }));
    EXPECT_TRUE(visible(claire));
    EXPECT_FALSE(visible(masquee));
    EXPECT_EQ(claire->toPlainText(), QStringLiteral(" AGE-SECRET-KEY-1Y "));

    // Hiding asks nobody, even with the vault locked.
    m_authentification.prompts.clear();
    cliquer(QStringLiteral("montrerCleAgeButton"));
    EXPECT_FALSE(m_vue->etat().montrerCleAge);
    EXPECT_TRUE(visible(masquee));
    EXPECT_TRUE(m_authentification.prompts.isEmpty());

    // Copied as typed after the owner; refused, the status says so.
    m_coffre.setUnlocked(false);
    m_authentification.answers = {Answer::refused};
    QGuiApplication::clipboard()->clear();
    cliquer(QStringLiteral("copierCleAgeButton"));
    ASSERT_TRUE(processEventsUntil([this] { return statut() == QStringLiteral("Authentification refusée."); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    cliquer(QStringLiteral("copierCleAgeButton"));
    ASSERT_TRUE(processEventsUntil([this] { return statut() == QStringLiteral("Copié."); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" AGE-SECRET-KEY-1Y "));
}

TEST_F(SettingsSauvegardeTest, ThePublicKeyFieldTakesNoLineBreak)
{
    AppSettings::shared().setAgePublicKey(QStringLiteral("age1ancienne\n")); // stored by an earlier version
    SettingsView& vue = ouvrir();
    auto* publique = enfant<QPlainTextEdit>(QStringLiteral("agePublicKeyField"));
    EXPECT_EQ(publique->toPlainText(), QStringLiteral("age1ancienne"));
    EXPECT_EQ(AppSettings::shared().agePublicKey(), QStringLiteral("age1ancienne"));

    vue.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&vue));
    publique->setFocus();
    publique->selectAll();
    QTest::keyClicks(publique, QStringLiteral("age1nouvelle"));
    QTest::keyClick(publique, Qt::Key_Return);
    EXPECT_FALSE(publique->hasFocus());
    QTest::keyClick(publique, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(publique->toPlainText(), QStringLiteral("age1nouvelle"));
    EXPECT_EQ(AppSettings::shared().value(AppSettings::Setting::agePublicKey),
              QVariant(QStringLiteral("age1nouvelle")));

    // A key made only of a line break is no key.
    publique->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("\n"));
    publique->paste();
    EXPECT_TRUE(publique->toPlainText().isEmpty());
    EXPECT_TRUE(AppSettings::shared().value(AppSettings::Setting::agePublicKey).toString().isEmpty());
}

TEST_F(SettingsSauvegardeTest, TheKeyShownInClearIsMaskedWhenTheVaultLocks)
{
    ASSERT_TRUE(m_memory.save(QStringLiteral("backup.age.secret"), "AGE-SECRET-KEY-1Z").ok());
    ouvrir();
    EXPECT_EQ(enfant<QLineEdit>(QStringLiteral("ageSecretKeyField"))->text(), QStringLiteral("AGE-SECRET-KEY-1Z"));
    cliquer(QStringLiteral("montrerCleAgeButton"));
    ASSERT_TRUE(processEventsUntil([this] { return m_vue->etat().montrerCleAge; }));

    m_coffre.setUnlocked(false); // the auto-lock, or any other lock

    EXPECT_FALSE(m_vue->etat().montrerCleAge);
    EXPECT_TRUE(visible(enfant<QLineEdit>(QStringLiteral("ageSecretKeyField"))));
    EXPECT_FALSE(visible(enfant<QPlainTextEdit>(QStringLiteral("ageSecretKeyShownField"))));
}

TEST_F(SettingsSauvegardeTest, ARealBackupStampsTheDateAndOffersTheNewestDatedFolder)
{
    backupTest::PrivateFolders dossiers;
    const backupTest::AgeKeys cles = backupTest::newAgeKeys();
    ASSERT_FALSE(cles.recipient.isEmpty());
    ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
    QFile::remove(SauvegardeComplete::baseActive());
    auto ouverte = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
    ASSERT_TRUE(ouverte.ok()) << ouverte.errorMessage().toStdString();
    m_store = std::move(ouverte).value();
    AppSettings& reglages = AppSettings::shared();
    reglages.setBackupDir(dossiers.path(QStringLiteral("sauvegardes")));
    reglages.setAgePublicKey(cles.recipient);
    QDir().mkpath(dossiers.path(QStringLiteral("sauvegardes/Coffre/2000-01-01_0000"))); // an older one
    m_sauvegarder = {};
    ouvrir();

    cliquer(QStringLiteral("sauvegarderButton"));
    attendreFinSauvegarde();

    EXPECT_TRUE(statut().startsWith(QStringLiteral("Sauvegarde enregistrée"))) << statut().toStdString();
    EXPECT_GT(reglages.lastBackupAt(), 0);
    EXPECT_NE(enfant<QLabel>(QStringLiteral("derniereSauvegardeValue"))->text(), QStringLiteral("jamais"));
    const std::optional<QString> dernier =
        SauvegardeGit::dernierDossier(dossiers.path(QStringLiteral("sauvegardes/Coffre")));
    ASSERT_TRUE(dernier.has_value());
    EXPECT_NE(QDir(*dernier).dirName(), QStringLiteral("2000-01-01_0000"));
    EXPECT_EQ(m_vue->etat().cheminEcrit, *dernier);

    // The folder button shows that folder in the file manager.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startFileManager()) << bus.error().toStdString();
    m_vue->setBusBureau(bus.connection());
    cliquer(QStringLiteral("revelerCheminButton"));
    std::vector<PrivateSessionBus::Call> appels;
    ASSERT_TRUE(processEventsUntil([&] {
        appels = bus.fileManagerCalls();
        return !appels.empty();
    }));
    EXPECT_EQ(qdbus_cast<QStringList>(appels[0].arguments[0]),
              QStringList{QUrl::fromLocalFile(*dernier).toString(QUrl::FullyEncoded)});

    // For a person to look at, light and dark.
    const QString captures = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!captures.isEmpty()) {
        m_vue->saisirCleAge(cles.secret);
        m_vue->resize(640, 2400);
        AppAppearance suiveur(AppSettings::shared(), nullptr);
        suiveur.follow(*m_vue);
        for (const char* apparence : {"clair", "sombre"}) {
            AppSettings::shared().setApparenceChoix(QLatin1String(apparence));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QWidget* rubrique = m_vue->findChild<QWidget*>(QStringLiteral("sauvegardeRubrique"));
            ASSERT_NE(rubrique, nullptr);
            rubrique->parentWidget()->grab().save(
                QDir(captures).filePath(QStringLiteral("reglages-sauvegarde-%1.png").arg(QLatin1String(apparence))));
        }
        AppSettings::shared().setApparenceChoix(QStringLiteral("sombre"));
    }
    m_vue.reset();
    m_store.reset();
}
